#!/usr/bin/env bash
# The meter command's shell wrapper: audio other than WAV, and WAV in encodings the meter does
# not read, converted on the way in by the first converter that reads it; messages that name the
# user's file; a clear error without a converter; and the live mode's need of a display.
# Usage: ksmeter-wrapper-test.sh BIN_FOLDER
set -u
bin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/ksmeter-wrapper.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
# The wrapper's own temporary folders go here, to see that none is left behind.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"

# expect NAME STATUS TEXT COMMAND...: the command exits with STATUS, its output holds TEXT, and
# the shell printed no warning on the way.
expect() {
  local name=$1 status=$2 text=$3
  shift 3
  local output got
  output=$("$@" 2>&1)
  got=$?
  if [ "$got" != "$status" ] || [[ "$output" != *"$text"* ]] || [[ "$output" == *"warning:"* ]]; then
    echo "FAILED: $name: status $got (wanted $status), output: $output"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

sox -n -r 44100 -c 2 "$work/tone.flac" synth 1 sine 500 gain -10
sox -n -r 44100 -c 3 "$work/three.flac" synth 1 sine 500
sox -n -r 22050 -c 2 -b 8 "$work/eight.wav" synth 0.5 sine 500 gain -10
sox -n -r 22050 -c 2 -e floating-point -b 64 "$work/double.wav" synth 0.5 sine 500 gain -10
head -c 2000 "$work/eight.wav" > "$work/eight-cut.wav"
# A 16-bit WAV whose header gives the largest rate it can hold.
sox -n -r 8000 -c 2 -b 16 "$work/fast.wav" synth 0.5 sine 500
printf '\377\377\377\377' | dd of="$work/fast.wav" bs=1 seek=24 conv=notrunc status=none
echo "not audio" > "$work/notes.txt"
# The start of an MPEG-4 audio file: NULs in its first 12 bytes.
printf '\0\0\0\040ftypM4A \0\0\0\0isomM4A mp42' > "$work/song.m4a"

# Converters that a test controls: sox reads nothing; ffmpeg writes the WAV that
# STUB_FFMPEG_WAV names as its output, and reads nothing without it.
stubs="$work/stubs"
mkdir "$stubs"
printf '#!/bin/sh\necho "sox FAIL formats: no handler" >&2\nexit 2\n' > "$stubs/sox"
printf '#!/bin/sh\n[ -n "${STUB_FFMPEG_WAV:-}" ] || exit 1\nfor out; do :; done\ncp "$STUB_FFMPEG_WAV" "$out"\n' \
  > "$stubs/ffmpeg"
chmod +x "$stubs/sox" "$stubs/ffmpeg"
sox -n -r 32000 -c 2 -e floating-point -b 32 "$work/from-ffmpeg.wav" synth 1.5 sine 500 gain -10

expect "a FLAC file is converted and metered" 0 "Metered 1.0 s of stereo 32-bit float, 44100 Hz" \
  "$bin/ksmeter" -o "$work/tone.png" "$work/tone.flac"
[ -s "$work/tone.png" ] || { echo "FAILED: no picture of the FLAC file"; failures=$((failures + 1)); }
# Read at once after the wrapper ends, as a script would: every line is there by then.
"$bin/ksmeter" -o "$work/tone3.png" "$work/tone.flac" >"$work/tone3.out" 2>/dev/null
"$bin/ksmeter" -o "$work/three2.png" "$work/three.flac" >/dev/null 2>"$work/three2.err"
grep -q "^Picture: $work/tone3.png" "$work/tone3.out" && grep -q "has 3 channels" "$work/three2.err" ||
  { echo "FAILED: the converted runs' lines came after the wrapper ended"; failures=$((failures + 1)); }
expect "the meter's own refusal names the user's file" 4 "'$work/three.flac' has 3 channels" \
  "$bin/ksmeter" -o "$work/three.png" "$work/three.flac"
cp "$work/three.flac" "$work/a|b&c.flac"
expect "a name with pattern characters is named as it is" 4 "'$work/a|b&c.flac' has 3 channels" \
  "$bin/ksmeter" -o "$work/odd.png" "$work/a|b&c.flac"
expect "a text file is not audio" 4 "'$work/notes.txt' is not audio that sox can read" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/notes.png" "$work/notes.txt"
expect "without a converter" 4 "converting it needs sox or ffmpeg (neither is installed)" \
  env KSMETER_CONVERTERS= "$bin/ksmeter" -o "$work/tone2.png" "$work/tone.flac"

expect "what the first converter cannot read the next one converts" 0 "Metered 1.5 s of stereo 32-bit float, 32000 Hz" \
  env PATH="$stubs:$PATH" STUB_FFMPEG_WAV="$work/from-ffmpeg.wav" "$bin/ksmeter" -o "$work/song.png" "$work/song.m4a"
[ -s "$work/song.png" ] || { echo "FAILED: no picture of the M4A file"; failures=$((failures + 1)); }
expect "what no converter reads names them all" 4 "'$work/song.m4a' is not audio that sox or ffmpeg can read" \
  env PATH="$stubs:$PATH" "$bin/ksmeter" -o "$work/song2.png" "$work/song.m4a"

expect "an 8-bit WAV is converted" 0 "Metered 0.5 s of stereo 32-bit float, 22050 Hz" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/eight.png" "$work/eight.wav"
expect "a 64-bit float WAV is converted" 0 "Metered 0.5 s of stereo 32-bit float, 22050 Hz" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/double.png" "$work/double.wav"
expect "an 8-bit WAV without a converter is refused" 4 "'$work/eight.wav' holds 8-bit integer samples" \
  env KSMETER_CONVERTERS= "$bin/ksmeter" -o "$work/eight2.png" "$work/eight.wav"
expect "an 8-bit WAV that no converter reads gets the meter's refusal" 4 "'$work/eight.wav' holds 8-bit integer samples" \
  env PATH="$stubs:$PATH" "$bin/ksmeter" -o "$work/eight3.png" "$work/eight.wav"
expect "a truncated 8-bit WAV is refused, not converted" 4 "'$work/eight-cut.wav' is truncated" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/eight-cut.png" "$work/eight-cut.wav"
expect "the largest rate a header holds" 4 "'$work/fast.wav' is sampled at 4294967295 Hz" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/fast.png" "$work/fast.wav"

expect "live needs a display" 2 "--live needs a display" env -u DISPLAY "$bin/ksmeter" --live
for refused in three odd notes tone2 song2 eight2 eight3 eight-cut fast; do
  [ -e "$work/$refused.png" ] && { echo "FAILED: $refused.png written"; failures=$((failures + 1)); }
done
leftovers=$(find "$TMPDIR" -maxdepth 1 -name 'ksmeter.*')
[ -z "$leftovers" ] || { echo "FAILED: temporary folders left behind: $leftovers"; failures=$((failures + 1)); }
[ "$failures" = 0 ]
