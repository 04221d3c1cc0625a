#!/bin/sh
# Splits every document named in a NUL-separated list with quillory-split, in SHARDS shards that
# GNU parallel runs side by side. Shard k of K takes entries k, k+K, k+2K, ... of the list.
#   LIST=docs.list PIECES=pieces/ PAGES=3 SHARDS=2 sh split-parallel.sh
set -eu
export LIST PIECES PAGES SHARDS
parallel --jobs "$SHARDS" --line-buffer \
    'split -t "\0" -n r/{}/"$SHARDS" "$LIST" | xargs -0r quillory-split --pages "$PAGES" --out "$PIECES"' \
    ::: $(seq "$SHARDS")
