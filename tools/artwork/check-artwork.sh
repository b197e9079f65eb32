#!/usr/bin/env bash
# Draws the bitmaps afresh and compares them byte for byte with the committed ones.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
committed=$(cd "$here/../../resources/bitmaps" && pwd)
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$here/make-artwork.sh" "$fresh"
status=0
for f in "$fresh"/*.bmp; do
  name=$(basename "$f")
  if [ ! -f "$committed/$name" ]; then
    echo "artwork: $name is drawn but not committed"; status=1
  elif ! cmp -s "$f" "$committed/$name"; then
    echo "artwork: $name differs from the committed file"; status=1
  fi
done
for f in "$committed"/*.bmp; do
  [ -f "$fresh/$(basename "$f")" ] || { echo "artwork: $(basename "$f") is committed but no longer drawn"; status=1; }
done
[ "$status" -eq 0 ] && echo "artwork: all $(ls "$fresh" | wc -l) bitmaps reproduce the committed files"
exit "$status"
