#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need. Skips what is there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config zlib1g-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libreoffice-writer libreoffice-dev
    fonts-liberation fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
    fonts-dejavu-core
    xvfb xauth x11-utils imagemagick poppler-utils python3
    help2man man-db groff-base parallel
    desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update || { echo "setup: FAILED: apt-get update" >&2; exit 1; }
$sudo apt-get install -y --no-install-recommends "${missing[@]}" \
    || { echo "setup: FAILED: apt-get install ${missing[*]}" >&2; exit 1; }
