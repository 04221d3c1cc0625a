#!/usr/bin/env bash
# Folder scan benchmark: builds a tree of 20,000 files in 2,000 folders under /tmp, then times
# the program's scan (walk and listing, no window) against `find DIR -type f` over the same
# tree, warm cache, several runs each, and reports the median of each. Then runs the scan on the
# real window (offscreen) and reports the longest gap between event-loop turns.
# Usage: bench/folderscan.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}
bench="$build/bench_folderscan"
[ -x "$bench" ] || { echo "folderscan: build $bench first (cmake --build $build --target bench_folderscan)" >&2; exit 1; }

tree=$(mktemp -d /tmp/quillory-folderscan.XXXXXX)
trap 'rm -rf "$tree"' EXIT

# 20 top folders with 99 sub-folders each (2,000 folders), 10 files in every folder.
for top in $(seq -w 1 20); do
    mkdir -p "$tree/top$top"
    for sub in $(seq -w 1 99); do
        mkdir "$tree/top$top/sub$sub"
    done
done
while IFS= read -r -d '' dir; do
    touch "$dir"/{report,letter,notes,draft,minutes}.doc "$dir"/{plan,memo}.docx \
          "$dir"/{readme,todo}.txt "$dir"/scan.pdf
done < <(find "$tree" -mindepth 1 -type d -print0)
folders=$(find "$tree" -mindepth 1 -type d | wc -l)
files=$(find "$tree" -type f | wc -l)
echo "tree: $folders folders, $files files in $tree"

now() { date +%s.%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
elapsed_ms() { awk -v s="$1" -v e="$2" 'BEGIN {printf "%.1f\n", (e - s) * 1000}'; }

# Warm the cache once.
find "$tree" -type f >/dev/null
"$bench" scan "$tree" >/dev/null

find_times=() scan_times=() inner_times=()
for _ in $(seq "$runs"); do
    s=$(now); find "$tree" -type f >/dev/null; e=$(now)
    find_times+=("$(elapsed_ms "$s" "$e")")
    s=$(now); out=$("$bench" scan "$tree"); e=$(now)
    scan_times+=("$(elapsed_ms "$s" "$e")")
    inner_times+=("$(awk '{print $4}' <<<"$out")")
    listed=$(awk '{print $2}' <<<"$out")
done
[ "$listed" -eq "$files" ] || { echo "folderscan: the scan listed $listed files, find $files" >&2; exit 1; }

find_ms=$(printf '%s\n' "${find_times[@]}" | median)
scan_ms=$(printf '%s\n' "${scan_times[@]}" | median)
inner_ms=$(printf '%s\n' "${inner_times[@]}" | median)
echo "find -type f:           median ${find_ms} ms over $runs runs (${find_times[*]})"
echo "scan (whole process):   median ${scan_ms} ms over $runs runs (${scan_times[*]})"
echo "scan (walk + listing):  median ${inner_ms} ms inside the process (${inner_times[*]})"
awk -v a="$scan_ms" -v i="$inner_ms" -v b="$find_ms" 'BEGIN {
    printf "ratio scan/find: %.2f for the whole process, %.2f for the scan alone (goal: at most 2)\n", a / b, i / b }'

echo "window: $(QT_QPA_PLATFORM=offscreen "$bench" window "$tree")"
