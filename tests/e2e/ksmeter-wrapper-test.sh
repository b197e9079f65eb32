#!/usr/bin/env bash
# The meter command's shell wrapper: audio other than WAV, and WAV in encodings the meter does
# not read, converted on the way in by the first converter that reads it whole and unclipped;
# messages that name and describe the user's file, whatever its name; cut and damaged files
# refused; a clear error without a converter; and the live mode's need of a display.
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

sox -n -r 44100 -c 2 -b 16 "$work/tone.flac" synth 1 sine 500 gain -10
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

expect "a FLAC file is converted and metered" 0 "Metered 1.0 s of stereo 16-bit FLAC, 44100 Hz (read by sox) in" \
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

expect "what the first converter cannot read the next one converts" 0 "Metered 1.5 s of stereo audio, 32000 Hz (read by ffmpeg)" \
  env PATH="$stubs:$PATH" STUB_FFMPEG_WAV="$work/from-ffmpeg.wav" "$bin/ksmeter" -o "$work/song.png" "$work/song.m4a"
[ -s "$work/song.png" ] || { echo "FAILED: no picture of the M4A file"; failures=$((failures + 1)); }
expect "what no converter reads names them all" 4 "'$work/song.m4a' is not audio that sox or ffmpeg can read" \
  env PATH="$stubs:$PATH" "$bin/ksmeter" -o "$work/song2.png" "$work/song.m4a"

expect "an 8-bit WAV is converted" 0 "Metered 0.5 s of stereo 8-bit integer WAV, 22050 Hz (read by sox)" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/eight.png" "$work/eight.wav"
expect "a 64-bit float WAV is converted" 0 "Metered 0.5 s of stereo 64-bit float WAV, 22050 Hz (read by sox)" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/double.png" "$work/double.wav"
expect "an 8-bit WAV without a converter is refused" 4 "'$work/eight.wav' holds 8-bit integer samples" \
  env KSMETER_CONVERTERS= "$bin/ksmeter" -o "$work/eight2.png" "$work/eight.wav"
expect "an 8-bit WAV that no converter reads gets the meter's refusal" 4 "'$work/eight.wav' holds 8-bit integer samples" \
  env PATH="$stubs:$PATH" "$bin/ksmeter" -o "$work/eight3.png" "$work/eight.wav"
expect "a truncated 8-bit WAV is refused, not converted" 4 "'$work/eight-cut.wav' is truncated" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/eight-cut.png" "$work/eight-cut.wav"
expect "the largest rate a header holds" 4 "'$work/fast.wav' is sampled at 4294967295 Hz" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/fast.png" "$work/fast.wav"

# Above full scale: sox clips what ffmpeg keeps, and the meter reads it as a 32-bit float WAV.
hot='aevalsrc=1.8*sin(2*PI*500*t)*(0.5+0.5*sin(2*PI*3*t))|1.5*sin(2*PI*700*t):s=44100:d=1'
ffmpeg -nostdin -v error -f lavfi -i "$hot" -c:a pcm_f64le "$work/hot64.wav"
ffmpeg -nostdin -v error -f lavfi -i "$hot" -c:a pcm_f32le "$work/hot32.wav"
expect "a hot 64-bit float WAV is converted without clipping" 0 "64-bit float WAV, 44100 Hz (read by ffmpeg)" \
  "$bin/ksmeter" -o "$work/hot64.png" "$work/hot64.wav"
"$bin/ksmeter" -o "$work/hot32.png" "$work/hot32.wav" >/dev/null 2>&1
cmp -s "$work/hot64.png" "$work/hot32.png" ||
  { echo "FAILED: the converted hot WAV does not read as its samples do"; failures=$((failures + 1)); }
expect "a copy that sox clipped is metered with a word on it" 0 "samples above full scale converting '$work/hot64.wav'" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/hot-sox.png" "$work/hot64.wav"

# Written to a pipe, a WAV's sizes say "to the end".
sox -n -r 22050 -c 2 -b 16 -t wav - synth 1 sine 500 gain -10 2>/dev/null |
  ffmpeg -nostdin -v error -f wav -i - -c:a pcm_u8 -f wav - > "$work/streamed8.wav"
expect "a streamed 8-bit WAV is converted whole" 0 "Metered 1.0 s of stereo 8-bit integer WAV, 22050 Hz (read by sox)" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/streamed8.png" "$work/streamed8.wav"

# The user's file is described, not the converted copy.
sox -n -r 48000 -c 6 -b 16 "$work/six.flac" synth 0.5 sine 500 gain -10
ffmpeg -nostdin -v error -i "$work/tone.flac" -c:a libmp3lame "$work/tone.mp3"
expect "an MP3 is described as such" 0 "Metered 1.0 s of stereo MP3, 44100 Hz (read by ffmpeg)" \
  "$bin/ksmeter" -o "$work/mp3.png" "$work/tone.mp3"
expect "six channels are refused without calling the file a WAV" 4 "has 6 channels; this meter reads mono and stereo audio" \
  "$bin/ksmeter" -o "$work/six.png" "$work/six.flac"

# Chunks before the format; a chunk size that would wrap a 32-bit offset back.
le32() { printf '%08x' "$1" | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/'; }
with_chunk_first() {  # wav, chunk size, body bytes, out
  local size=$(($(stat -c %s "$1") - 8 + 8 + ${#3}))
  { printf 'RIFF'; printf "$(le32 $size)"; printf 'WAVEJUNK'; printf "$(le32 "$2")"; printf '%s' "$3"; tail -c +13 "$1"; } > "$4"
}
with_chunk_first "$work/eight.wav" 4 "abcd" "$work/eight-junk.wav"
with_chunk_first "$work/eight.wav" 4294967288 "" "$work/eight-wraps.wav"
expect "an 8-bit WAV with a chunk before its format is converted" 0 "Metered 0.5 s of stereo 8-bit integer WAV" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/eight-junk.png" "$work/eight-junk.wav"
expect "a chunk size that wraps gets its error" 4 "eight-wraps.wav' is damaged: its 'JUNK' chunk claims 4294967288 bytes" \
  env KSMETER_CONVERTERS=sox "$bin/ksmeter" -o "$work/eight-wraps.png" "$work/eight-wraps.wav"

# Names that Windows has no name for, or that are too long for it.
long="$work/$(printf 'd%.0s' {1..130})/$(printf 'e%.0s' {1..130})"
mkdir -p "$long"
sox -n -r 8000 -c 2 -b 16 "$work/plain.wav" synth 0.2 sine 500 gain -10
for name in "日本.wav" "Ωmega.wav" 'a"b|c*?<>\d.wav' $'tab\there.wav' $'new\nline.wav' "${long#"$work/"}/x.wav"; do
  cp "$work/plain.wav" "$work/$name"
  expect "the name $name" 0 "Metered 0.2 s" "$bin/ksmeter" -o "$work/name.png" "$work/$name"
done
# Pictures under such names, the timed one's too, written where and as the user named them.
for name in "日本" 'a"b|c*?<>\d' $'new\nline' "${long#"$work/"}/picture"; do
  expect "the picture $name" 0 "Picture: $work/$name-0.1s.png" \
    "$bin/ksmeter" -o "$work/$name.png" --at 0.1 "$work/plain.wav"
  [ -s "$work/$name.png" ] && [ -s "$work/$name-0.1s.png" ] ||
    { echo "FAILED: the pictures of $name are not where they were named"; failures=$((failures + 1)); }
done
expect "a picture in no folder is refused before metering" 6 \
  "the picture could not be written to '$work/nowhere/日本.png'" \
  "$bin/ksmeter" -o "$work/nowhere/日本.png" "$work/plain.wav"
head -c 30 "$work/plain.wav" > "$work/cut-café.wav"
expect "a name is printed as it was typed" 4 "'$work/cut-café.wav' is truncated" \
  "$bin/ksmeter" -o "$work/cafe.png" "$work/cut-café.wav"
mkfifo "$work/pipe.wav"
expect "a named pipe is not a file" 3 "'$work/pipe.wav' does not exist or is not a file" \
  timeout 60 "$bin/ksmeter" -o "$work/pipe.png" "$work/pipe.wav"
expect "a missing file is named as it was typed" 3 "'$work/nowhere-日本.wav' does not exist" \
  "$bin/ksmeter" -o "$work/nowhere.png" "$work/nowhere-日本.wav"

# Cut in half: each converter that notices, and a file that says how long it is.
sox -n -r 44100 -c 2 -b 16 "$work/five.flac" synth 5 sine 500 gain -10
ffmpeg -nostdin -v error -i "$work/five.flac" -c:a libmp3lame "$work/five.mp3"
ffmpeg -nostdin -v error -i "$work/five.flac" -c:a aac -movflags +faststart "$work/five.m4a"
ffmpeg -nostdin -v error -i "$work/five.flac" -c:a libvorbis "$work/five.ogg"
for kind in flac:sox flac:ffmpeg mp3:ffmpeg m4a:ffmpeg ogg:sox ogg:ffmpeg; do
  ext=${kind%:*} tool=${kind#*:}
  head -c $(($(stat -c %s "$work/five.$ext") / 2)) "$work/five.$ext" > "$work/half.$ext"
  expect "half a $ext file, $tool" 4 "'$work/half.$ext' is truncated" \
    env KSMETER_CONVERTERS=$tool "$bin/ksmeter" -o "$work/half.png" "$work/half.$ext"
done
# Named WAV, with a damaged header: read as WAV or refused.
cp "$work/eight.wav" "$work/wavf.wav"
printf 'WAVF' | dd of="$work/wavf.wav" bs=1 seek=8 conv=notrunc status=none
expect "a damaged WAV header is not read as another format" 4 "'$work/wavf.wav' is not a WAV file that sox or ffmpeg can read" \
  "$bin/ksmeter" -o "$work/wavf.png" "$work/wavf.wav"

expect "live needs a display" 2 "--live needs a display" env -u DISPLAY "$bin/ksmeter" --live
for refused in three odd notes tone2 song2 eight2 eight3 eight-cut fast six eight-wraps cafe pipe nowhere half wavf; do
  [ -e "$work/$refused.png" ] && { echo "FAILED: $refused.png written"; failures=$((failures + 1)); }
done
leftovers=$(find "$TMPDIR" -maxdepth 1 -name 'ksmeter.*')
[ -z "$leftovers" ] || { echo "FAILED: temporary folders left behind: $leftovers"; failures=$((failures + 1)); }
[ "$failures" = 0 ]
