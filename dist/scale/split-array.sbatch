#!/bin/bash
# Slurm array job: splits every document named in a NUL-separated list with quillory-split, one
# shard per array task. Shard rule, the same as split-parallel.sh: task k of K (k counted from 1
# in the order of the array's indices) takes entries k, k+K, k+2K, ... of the list, so every
# document lands in exactly one task and the tasks get near-equal numbers of documents.
#
#   find /data/in -type f -name '*.docx' -print0 > docs.list
#   LIST=docs.list PIECES=/data/pieces PAGES=3 sbatch --array=1-16 split-array.sbatch
#
# Each task runs one headless LibreOffice at a time, so one CPU is enough; raise --mem for very
# large documents. Its private office profile is kept in node-local storage ($TMPDIR), so tasks on
# different nodes never share one over a network home folder. A task's log holds the pieces it
# saved (one path a line) and its messages; it fails when some document gave no pieces.
#SBATCH --job-name=quillory-split
#SBATCH --cpus-per-task=1
#SBATCH --mem=2G
#SBATCH --time=04:00:00
#SBATCH --output=quillory-split-%A_%a.log
set -euo pipefail
: "${LIST:?LIST names the NUL-separated document list}" "${PIECES:?PIECES names the output folder}"
: "${SLURM_ARRAY_TASK_ID:?submit as an array job: sbatch --array=1-K}"
k=$((SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN + 1))
K=$SLURM_ARRAY_TASK_COUNT
XDG_CACHE_HOME=$(mktemp -d "${TMPDIR:-/tmp}/quillory-cache.XXXXXX")
export XDG_CACHE_HOME
trap 'rm -rf "$XDG_CACHE_HOME"' EXIT
split -t '\0' -n "r/$k/$K" "$LIST" | xargs -0r quillory-split --pages "${PAGES:-3}" --out "$PIECES"
