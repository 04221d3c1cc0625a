#!/usr/bin/env bash
# A batch split side by side with LibreOffice's own batch conversion: COUNT copies of a generated
# 7-page document split every 3 pages by one quillory-split run with --jobs 1 and with --jobs 2,
# against one `soffice --convert-to pdf` over all of them, interleaved in one run. Prints the
# times and the ratios. Goals: --jobs 1 at most 2x the conversion as shipped (1.5x when pieces
# are not checked), --jobs 2 at least 1.7x faster than --jobs 1 (on a 2-core machine).
#
# bench/batch_bench.sh [RUNS] [FORMAT] [COUNT]     (defaults: 1 run, docx, 30 documents)
# SPLIT_ARGS adds options to both split runs (for example SPLIT_ARGS=--no-verify).
# TIMER, when set, is a command that runs the command after it and prints nothing else on standard
# output; the script still takes the wall time itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${QUILLORY_BUILD_DIR:-$here/../build}
runs=${1:-1}
format=${2:-docx}
count=${3:-30}
split="$build/quillory-split"
[ -x "$split" ] || { echo "batch_bench: build first ($split missing)" >&2; exit 1; }
read -r -a extra <<< "${SPLIT_ARGS:-}"
read -r -a timer <<< "${TIMER:-}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="file://$work/profile"
python3 "$here/make_document.py" 7 "$work/seven.fodt"
soffice -env:UserInstallation="$profile" --headless --convert-to "$format" --outdir "$work" \
    "$work/seven.fodt" >/dev/null 2>&1
[ -f "$work/seven.$format" ] || { echo "batch_bench: could not make the $format document" >&2; exit 1; }
mkdir "$work/in"
for ((i = 1; i <= count; i++)); do
    cp "$work/seven.$format" "$work/in/doc$(printf %02d "$i").$format"
done
docs=("$work/in"/*."$format")
soffice -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/pdf" \
    "${docs[0]}" >/dev/null 2>&1
pages=$(pdfinfo "$work/pdf/doc01.pdf" | awk '/^Pages:/ {print $2}')
echo "documents: $count x $format, $pages pages each, split every 3 pages"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f\n", b - a}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

time_convert() {
    rm -rf "$work/out"; mkdir "$work/out"
    local t0; t0=$(now)
    ${timer[@]+"${timer[@]}"} soffice -env:UserInstallation="$profile" --headless \
        --convert-to pdf --outdir "$work/out" "${docs[@]}" >/dev/null 2>&1
    local t1; t1=$(now)
    [ "$(ls "$work/out" | wc -l)" -eq "$count" ] || { echo "conversion failed" >&2; exit 1; }
    elapsed "$t0" "$t1"
}

time_split() {
    rm -rf "$work/out"; mkdir "$work/out"
    local t0; t0=$(now)
    ${timer[@]+"${timer[@]}"} "$split" --pages 3 --jobs "$1" ${extra[@]+"${extra[@]}"} \
        --out "$work/out" "${docs[@]}" >"$work/lines" 2>"$work/messages" ||
        { echo "split --jobs $1 failed:" >&2; cat "$work/messages" >&2; exit 1; }
    local t1; t1=$(now)
    local expected=$(( count * ((pages + 2) / 3) ))
    [ "$(wc -l < "$work/lines")" -eq "$expected" ] ||
        { echo "split --jobs $1 gave $(wc -l < "$work/lines") pieces, not $expected" >&2; exit 1; }
    elapsed "$t0" "$t1"
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# The conversion's profile is made by the page count above; one split with two workers makes or
# warms the program's first two profiles (a new profile costs an office seconds at its start).
"$split" --pages 3 --jobs 2 --out "$work/pdf" "${docs[0]}" "${docs[1]}" >/dev/null 2>&1 || true
conv=(); jobs1=(); jobs2=()
for ((i = 0; i < runs; i++)); do
    conv+=("$(time_convert)")
    jobs1+=("$(time_split 1)")
    jobs2+=("$(time_split 2)")
done
mc=$(printf '%s\n' "${conv[@]}" | median)
m1=$(printf '%s\n' "${jobs1[@]}" | median)
m2=$(printf '%s\n' "${jobs2[@]}" | median)
printf 'one conversion to pdf:  median %6.2f s  (%s)\n' "$mc" "${conv[*]}"
printf 'split --jobs 1:         median %6.2f s  ratio to conversion %s (goal <= 2, <= 1.5 unchecked)  (%s)\n' \
    "$m1" "$(ratio "$m1" "$mc")" "${jobs1[*]}"
printf 'split --jobs 2:         median %6.2f s  ratio to conversion %s  (%s)\n' \
    "$m2" "$(ratio "$m2" "$mc")" "${jobs2[*]}"
printf 'speed-up --jobs 2 over --jobs 1: %s (goal >= 1.7)\n' "$(ratio "$m1" "$m2")"
