#!/usr/bin/env bash
# ksmeter: the meter command, run under Wine. Audio that is not WAV, and WAV whose samples the
# meter does not read, is converted first, on this side, with sox or ffmpeg when one is
# installed; the live mode runs in a Wine prefix of its own that draws on the display.
# KSMETER_CONVERTERS names the converters to try, in order (default "sox ffmpeg").
# Options and exit statuses are those of ksmeter.exe (--help).
set -uo pipefail

bin=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$(cd "$bin/../.." && pwd)/wine}
export WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

fail() {  # status, message
  echo "ksmeter: $2" >&2
  exit "$1"
}

# The audio file: the one argument that is neither an option nor an option's value.
input=""
live=0
args=("$@")
for ((k = 0; k < ${#args[@]}; k++)); do
  case "${args[k]}" in
    -o|--output|--at|--block|--module) k=$((k + 1)) ;;
    --live) live=1 ;;
    -*) ;;
    *) [ -z "$input" ] && input_index=$k && input=${args[k]} ;;
  esac
done

if [ "$live" = 1 ]; then
  [ -n "${DISPLAY:-}" ] || fail 2 "--live needs a display, and DISPLAY is not set"
  # The build's prefix draws nowhere (the null driver); the live one uses the display.
  export WINEPREFIX="$WINEPREFIX-live"
  if [ ! -f "$WINEPREFIX/.ready" ]; then
    echo "ksmeter: preparing the Wine prefix for the live mode in $WINEPREFIX" >&2
    mkdir -p "$WINEPREFIX"
    wineboot --init </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.ready"
  fi
fi

# The first 60 bytes as hex, since they may hold NULs.
read_head() {
  header=$(od -A n -N 60 -t x1 -v "$1" 2>/dev/null | tr -d ' \n')
}

# RIFF, four bytes of size, WAVE.
is_wav() {
  [[ ${header:0:24} == 52494646????????57415645 ]]
}

# A format chunk first, whose tag and bits the meter reads (16-, 24- or 32-bit integer, 32-bit
# float): such a file needs no probe. Any other header is left to the probe.
reads_samples() {
  [[ ${header:24:8} == 666d7420 ]] || return 1
  local tag=${header:40:4}
  if [ "$tag" = feff ]; then
    # The extensible form of 40 bytes: the plain tag leads its sub-format.
    [[ ${header:32:8} == 28000000 && ${header:92:28} == 000000001000800000aa00389b71 ]] || return 1
    tag=${header:88:4}
  fi
  case "$tag:${header:68:4}" in
    0100:1000|0100:1800|0100:2000|0300:2000) return 0 ;;
    *) return 1 ;;
  esac
}

# The converters of KSMETER_CONVERTERS that are installed.
installed=()
for tool in ${KSMETER_CONVERTERS-sox ffmpeg}; do
  command -v "$tool" >/dev/null 2>&1 && installed+=("$tool")
done

convert_with() {  # tool, input, output
  case "$1" in
    sox) sox "$2" -t wav -e floating-point -b 32 "$3" ;;
    ffmpeg) ffmpeg -nostdin -v error -y -i "$2" -vn -c:a pcm_f32le "$3" ;;
    *) false ;;
  esac >/dev/null 2>&1
}

# Converts the input into $converted with the first installed converter that reads it.
convert_input() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/ksmeter.XXXXXX")
  # A name of its own: the user's may hold characters that Windows paths cannot.
  converted="$work/audio.wav"
  local tool
  for tool in "${installed[@]}"; do
    convert_with "$tool" "$input" "$converted" && return 0
    rm -f "$converted"
  done
  rm -rf "$work"
  work=""
  converted=""
  return 1
}

work=""
trap '[ -n "$work" ] && rm -rf "$work"' EXIT
converted=""
if [ -n "$input" ] && [ -f "$input" ]; then
  read_head "$input"
  if ! is_wav; then
    [ ${#installed[@]} -gt 0 ] ||
      fail 4 "'$input' is not a WAV file, and converting it needs sox or ffmpeg (neither is installed)"
    tried=${installed[*]}
    convert_input || fail 4 "'$input' is not audio that ${tried// / or } can read"
  elif [ ${#installed[@]} -gt 0 ] && ! reads_samples; then
    # A WAV whose samples no converter reads either gets the meter's own refusal.
    wine "$bin/kswavprobe.exe" "$input" </dev/null >/dev/null 2>&1
    [ $? = 1 ] && convert_input
  fi
  [ -n "$converted" ] && args[input_index]=$converted
fi

if [ -z "$converted" ]; then
  exec wine "$bin/ksmeter.exe" "${args[@]}"
fi
# Messages name the user's file, not the converted copy. The paths are taken literally: a file
# name may hold any character a pattern would read as its own. Wine's own processes may keep the
# output open long after the meter has ended, so each filter ends at a line of the wrapper's
# own, written once the meter is done, and is waited for by its id.
end_line="ksmeter-wrapper-end-$$-$RANDOM$RANDOM"
name_the_input() {
  FROM=$converted TO=$input END=$end_line awk '$0 == ENVIRON["END"] { exit }
  {
    out = ""; rest = $0
    while ((i = index(rest, ENVIRON["FROM"])) > 0) {
      out = out substr(rest, 1, i - 1) ENVIRON["TO"]
      rest = substr(rest, i + length(ENVIRON["FROM"]))
    }
    print out rest; fflush()
  }'
}
exec 3> >(name_the_input)
out_filter=$!
exec 4> >(name_the_input >&2)
err_filter=$!
wine "$bin/ksmeter.exe" "${args[@]}" >&3 2>&4 3>&- 4>&-
status=$?
printf '%s\n' "$end_line" >&3
printf '%s\n' "$end_line" >&4
exec 3>&- 4>&-
wait "$out_filter" "$err_filter"
exit $status
