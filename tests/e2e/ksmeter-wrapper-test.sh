#!/usr/bin/env bash
# The meter command's shell wrapper: audio other than WAV converted on the way in, messages that
# name the user's file, a clear error without a converter, and the live mode's need of a display.
# Usage: ksmeter-wrapper-test.sh BIN_FOLDER
set -u
bin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/ksmeter-wrapper.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS TEXT COMMAND...: the command exits with STATUS and its output holds TEXT.
expect() {
  local name=$1 status=$2 text=$3
  shift 3
  local output got
  output=$("$@" 2>&1)
  got=$?
  if [ "$got" != "$status" ] || [[ "$output" != *"$text"* ]]; then
    echo "FAILED: $name: status $got (wanted $status), output: $output"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

sox -n -r 44100 -c 2 "$work/tone.flac" synth 1 sine 500 gain -10
sox -n -r 44100 -c 3 "$work/three.flac" synth 1 sine 500
echo "not audio" > "$work/notes.txt"

expect "a FLAC file is converted and metered" 0 "Metered 1.0 s of stereo 32-bit float, 44100 Hz" \
  "$bin/ksmeter" -o "$work/tone.png" "$work/tone.flac"
[ -s "$work/tone.png" ] || { echo "FAILED: no picture of the FLAC file"; failures=$((failures + 1)); }
expect "the meter's own refusal names the user's file" 4 "'$work/three.flac' has 3 channels" \
  "$bin/ksmeter" -o "$work/three.png" "$work/three.flac"
expect "a text file is not audio" 4 "'$work/notes.txt' is not audio that sox can read" \
  "$bin/ksmeter" -o "$work/notes.png" "$work/notes.txt"
expect "without a converter" 4 "converting it needs sox or ffmpeg (neither is installed)" \
  env KSMETER_CONVERTERS= "$bin/ksmeter" -o "$work/tone2.png" "$work/tone.flac"
expect "live needs a display" 2 "--live needs a display" env -u DISPLAY "$bin/ksmeter" --live
for refused in three notes tone2; do
  [ -e "$work/$refused.png" ] && { echo "FAILED: $refused.png written"; failures=$((failures + 1)); }
done
[ "$failures" = 0 ]
