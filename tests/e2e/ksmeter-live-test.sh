#!/usr/bin/env bash
# The meter command's live mode on a display of the test's own (Xvfb, no window manager): the
# editor's face shows on the screen, a real click on Mono lights its lamp, and closing the window
# ends the command with status 0. Every wait polls with a deadline.
# Usage: ksmeter-live-test.sh BIN_FOLDER BITMAP_FOLDER
set -u
bin=$1
bitmaps=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/ksmeter-live.XXXXXX")
xvfb=""
meter=""
cleanup() {
  [ -n "$meter" ] && kill "$meter" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAILED: $1"
  [ -s "$work/meter.out" ] && sed 's/^/  output: /' "$work/meter.out"
  exit 1
}

# within SECONDS COMMAND...: runs the command again until it succeeds, for at most SECONDS.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# bytes TYPE FILE OFFSET COUNT: COUNT bytes on one line, as od's TYPE (x1 hex, u1 decimal).
bytes() { od -A n -t "$1" -v -w"$4" -j "$3" -N "$4" "$2"; }

# number FILE OFFSET SIZE little|big: an unsigned number of SIZE bytes.
number() {
  local bytes value=0 k
  read -r -a bytes <<<"$(bytes u1 "$1" "$2" "$3")"
  for ((k = 0; k < $3; k++)); do
    if [ "$4" = little ]; then value=$((value | bytes[k] << (8 * k))); else value=$((value << 8 | bytes[k])); fi
  done
  echo "$value"
}

# bitmap_pixels FILE TOP ROWS LEFT DOWN: the pixels of rows TOP.. of an 8-bit Windows bitmap as
# "x y rrggbb" lines, placed LEFT and DOWN on the window; magenta, which shows what is behind,
# is left out.
bitmap_pixels() {
  local file=$1 top=$2 rows=$3 left=$4 down=$5
  local width height bits colours palette stride y x row index
  width=$(number "$file" 18 4 little)
  height=$(number "$file" 22 4 little)
  bits=$(number "$file" 10 4 little)
  colours=$(((bits - 14 - $(number "$file" 14 4 little)) / 4))
  read -r -a palette <<<"$(bytes x1 "$file" $((bits - 4 * colours)) $((4 * colours)))"
  stride=$(((width + 3) / 4 * 4))
  for ((y = top; y < top + rows; y++)); do
    # Bottom row first.
    read -r -a row <<<"$(bytes u1 "$file" $((bits + (height - 1 - y) * stride)) "$width")"
    for ((x = 0; x < width; x++)); do
      index=${row[x]}
      local rgb=${palette[4 * index + 2]}${palette[4 * index + 1]}${palette[4 * index]}
      [ "$rgb" = ff00ff ] || echo "$((left + x)) $((down + y - top)) $rgb"
    done
  done
}

# screen_shows PIXELS: the last screenshot holds these window pixels ("x y rrggbb" lines) where
# the window is; the first that differs is in $differs.
screen_shows() {
  local x y rgb shown="" row=()
  while read -r x y rgb; do
    if [ "$y" != "$shown" ]; then
      read -r -a row <<<"$(bytes x1 "$work/shot.xwd" $((shot_data + (window_y + y) * shot_line + window_x * shot_pixel)) \
        $((window_width * shot_pixel)))"
      shown=$y
    fi
    # The least significant byte first: blue, green, red.
    local seen=${row[shot_pixel * x + 2]}${row[shot_pixel * x + 1]}${row[shot_pixel * x]}
    if [ "$seen" != "$rgb" ]; then
      differs="($x, $y) shows $seen, not $rgb"
      return 1
    fi
  done <"$1"
}

# screenshot: the whole display, its layout read from the XWD header (big-endian numbers): the
# header's size, the colour map's entries, the bits a pixel takes and the bytes a row.
screenshot() {
  xwd -root -silent -out "$work/shot.xwd" || return 1
  local header colours bits
  header=$(number "$work/shot.xwd" 0 4 big)
  colours=$(number "$work/shot.xwd" 76 4 big)
  bits=$(number "$work/shot.xwd" 44 4 big)
  shot_line=$(number "$work/shot.xwd" 48 4 big)
  shot_data=$((header + 12 * colours))
  shot_pixel=$((bits / 8))
  { [ "$bits" = 24 ] || [ "$bits" = 32 ]; } && [ "$(number "$work/shot.xwd" 28 4 big)" = 0 ] ||
    fail "the screenshot is in a layout this test does not read ($bits bits a pixel)"
}

still_running() {
  kill -0 "$meter" 2>/dev/null || { wait "$meter"; fail "the command ended (status $?) before the test closed it"; }
}

# The editor's window found, at the size of its face, and the face shown where it is.
editor_shown() {
  still_running
  window=$(xdotool search --name 'live-tone\.wav' 2>/dev/null | head -n 1)
  [ -n "$window" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^/window_/' | tr 'A-Z' 'a-z')"
  [ "$window_width" = "$face_width" ] && [ "$window_height" = "$face_height" ] || return 1
  screenshot && screen_shows "$work/face" && screen_shows "$work/mono-off"
}

mono_lit() {
  still_running
  screenshot && screen_shows "$work/mono-on"
}

meter_ended() { ! kill -0 "$meter" 2>/dev/null; }

for tool in Xvfb xdotool xwd sox; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup-machine.sh installs it)"
done

# What the window must show: the face's top (the name and the correlation meter's caption, which
# nothing is drawn over) and the Mono switch, its bitmap holding the off state above the on state.
background=$bitmaps/1000-background.bmp
mono=$bitmaps/1005-mono-button.bmp
face_width=$(number "$background" 18 4 little)
face_height=$(number "$background" 22 4 little)
mono_x=78
mono_y=686
mono_height=$(($(number "$mono" 22 4 little) / 2))
bitmap_pixels "$background" 0 60 0 0 >"$work/face"
bitmap_pixels "$mono" 0 "$mono_height" "$mono_x" "$mono_y" >"$work/mono-off"
bitmap_pixels "$mono" "$mono_height" "$mono_height" "$mono_x" "$mono_y" >"$work/mono-on"
cmp -s "$work/mono-off" "$work/mono-on" && fail "the Mono bitmap's two states are alike"

# A display of the test's own; Xvfb writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 400x850x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
within 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")

sox -n -r 48000 -c 2 -b 16 "$work/live-tone.wav" synth 2 sine 440 gain -12
# The first run makes the live mode's Wine prefix, which takes a while.
timeout 240 "$bin/ksmeter" --live -o "$work/live.png" "$work/live-tone.wav" >"$work/meter.out" 2>&1 </dev/null &
meter=$!
within 150 editor_shown || fail "the editor's face is not on the screen${differs:+: $differs}"
echo "ok: the editor is on the screen"

# With no window manager nothing gives the window the input focus but the test. The kit reads
# the button's state when it handles the press, as a person's click would, so the button is held
# until the lamp shows the switch flipped.
timeout 10 xdotool windowfocus --sync "$window" || fail "the window did not take the input focus"
xdotool mousemove --window "$window" $((mono_x + 29)) $((mono_y + mono_height / 2)) mousedown 1
within 30 mono_lit || fail "Mono's lamp did not light${differs:+: $differs}"
xdotool mouseup 1
mono_lit || fail "Mono's lamp went out when the button was released${differs:+: $differs}"
echo "ok: a click on Mono lights its lamp"

xdotool key --clearmodifiers alt+F4
within 60 meter_ended || fail "closing the window did not end the command"
wait "$meter"
status=$?
meter=""
[ "$status" = 0 ] || fail "the command ended with status $status"
grep -q "Metered 2.0 s" "$work/meter.out" || fail "the command did not say what it metered"
echo "ok: closing the window ends the command with status 0"
