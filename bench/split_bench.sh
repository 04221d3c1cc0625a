#!/usr/bin/env bash
# Times, side by side in one run, one `soffice --convert-to pdf` of a generated 120-page document
# against quillory-split every page (with the check of every piece, and with --no-verify) and
# every 10 pages, and prints the medians and the ratios.
# Goals: every page within 3x the conversion with the check, 4x without; every 10 pages within 2x.
#
# bench/split_bench.sh [RUNS] [FORMAT]      (defaults: 3 runs, docx)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${QUILLORY_BUILD_DIR:-$here/../build}
runs=${1:-3}
format=${2:-docx}
split="$build/quillory-split"
[ -x "$split" ] || { echo "split_bench: build first ($split missing)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="file://$work/profile"
python3 "$here/make_document.py" 120 "$work/bench.fodt"
soffice -env:UserInstallation="$profile" --headless --convert-to "$format" --outdir "$work" \
    "$work/bench.fodt" >/dev/null 2>&1
doc="$work/bench.$format"
[ -f "$doc" ] || { echo "split_bench: could not make the $format document" >&2; exit 1; }
pages=$(soffice -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/pdf" \
    "$doc" >/dev/null 2>&1; pdfinfo "$work/pdf/bench.pdf" | awk '/^Pages:/ {print $2}')
echo "document: $doc ($pages pages in PDF)"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f\n", b - a}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

time_convert() {
    rm -rf "$work/out"; mkdir "$work/out"
    local t0; t0=$(now)
    soffice -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/out" \
        "$doc" >/dev/null 2>&1
    [ -f "$work/out/bench.pdf" ] || { echo "conversion failed" >&2; exit 1; }
    elapsed "$t0" "$(now)"
}

time_split() {
    rm -rf "$work/out"; mkdir "$work/out"
    local t0; t0=$(now)
    "$split" --pages "$@" --out "$work/out" "$doc" >/dev/null
    elapsed "$t0" "$(now)"
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# One warm-up of each, then the runs interleaved so that drift of the machine hits all three.
time_convert >/dev/null; time_split 10 >/dev/null
conv=(); every1=(); every1nv=(); every10=()
for ((i = 0; i < runs; i++)); do
    conv+=("$(time_convert)")
    every1+=("$(time_split 1)")
    every1nv+=("$(time_split 1 --no-verify)")
    every10+=("$(time_split 10)")
done
mc=$(printf '%s\n' "${conv[@]}" | median)
m1=$(printf '%s\n' "${every1[@]}" | median)
m1nv=$(printf '%s\n' "${every1nv[@]}" | median)
m10=$(printf '%s\n' "${every10[@]}" | median)
printf 'convert to pdf:       median %6.2f s  (%s)\n' "$mc" "${conv[*]}"
printf 'split every page:     median %6.2f s  ratio %s (goal <= 3)  (%s)\n' "$m1" "$(ratio "$m1" "$mc")" "${every1[*]}"
printf '  ... --no-verify:     median %6.2f s  ratio %s (goal <= 4)  (%s)\n' "$m1nv" "$(ratio "$m1nv" "$mc")" "${every1nv[*]}"
printf 'split every 10 pages: median %6.2f s  ratio %s (goal <= 2)  (%s)\n' "$m10" "$(ratio "$m10" "$mc")" "${every10[*]}"
