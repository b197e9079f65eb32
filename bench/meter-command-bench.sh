#!/usr/bin/env bash
# The meter command's benchmark (bench_meter_command.exe under Wine) and, in the same run and on
# the same file, ffmpeg's drmeter when ffmpeg is installed, with the ratio of the two times.
# Wine starts a program of this system but cannot wait for it, so ffmpeg is timed from here.
#   bench/meter-command-bench.sh [BUILD_DIR]   (default build/win32)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/win32}
work=$(mktemp -d "${TMPDIR:-/tmp}/meter-command-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
wav=$work/long.wav

# One desktop for the run, whose output is not the one read here.
report=$("$top/cmake/wine-session.sh" "$top/cmake/wine-run.sh" "$build/bin/bench_meter_command.exe" "Z:${wav//\//\\}")
echo "$report"
metered=$(awk '/^metering it/ { print $(NF - 5) }' <<<"$report")

if ! command -v ffmpeg >/dev/null; then
  echo "ffmpeg -af drmeter: no ffmpeg installed"
  exit 0
fi
audio=600  # seconds: the benchmark's file
best=""
for run in 1 2 3; do
  start=$(date +%s.%N)
  ffmpeg -nostdin -hide_banner -v error -i "$wav" -af drmeter -f null - </dev/null
  best=$(awk -v start="$start" -v end="$(date +%s.%N)" -v best="$best" \
    'BEGIN { s = end - start; print (best == "" || s < best) ? s : best }')
done
awk -v best="$best" -v audio="$audio" -v metered="$metered" 'BEGIN {
  printf "ffmpeg -af drmeter -f null - (same file):       %7.2f s  %8.1f x real time\n", best, audio / best
  printf "the meter command takes %.2f times ffmpeg'"'"'s time\n", metered / best
}'
