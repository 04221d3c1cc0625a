#!/usr/bin/env bash
# Configures (once) and builds the project into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        || { echo "build: FAILED: cmake configure" >&2; exit 1; }
fi
cmake --build build --parallel "$(nproc)" || { echo "build: FAILED: compile" >&2; exit 1; }
