#!/usr/bin/env bash
# Builds the artwork generator with the machine's g++ and FreeType and draws the editor's 17 bitmaps
# into resources/bitmaps, or into the folder given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
out=${1:-$top/resources/bitmaps}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O2 -Wall -Wextra -ffp-contract=off $(pkg-config --cflags freetype2) \
  "$here/artwork.cpp" -o "$work/artwork" $(pkg-config --libs freetype2)
mkdir -p "$out"
"$work/artwork" "$out"
