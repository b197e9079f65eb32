#!/usr/bin/env bash
# ksmeter: the meter command, run under Wine. Audio that is not WAV, and WAV whose samples the
# meter does not read, is converted first, on this side, with sox or ffmpeg when one is
# installed; the live mode runs in a Wine prefix of its own that draws on the display. The meter
# sees the user's file under a name of the wrapper's own, since Windows cannot name every file a
# shell can, and its messages are given the user's name back.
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
output_index=""
args=("$@")
for ((k = 0; k < ${#args[@]}; k++)); do
  case "${args[k]}" in
    -o|--output) output_index=$((k + 1)) k=$((k + 1)) ;;
    --at|--block|--module) k=$((k + 1)) ;;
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

# The format the file's name claims, for the converters to read it as that and nothing else.
sox_type=""
ffmpeg_format=""
case "${input,,}" in
  *.wav|*.wave) sox_type=wav ffmpeg_format=wav ;;
  *.flac) sox_type=flac ffmpeg_format=flac ;;
  *.mp3) sox_type=mp3 ffmpeg_format=mp3 ;;
  *.ogg|*.oga) sox_type=ogg ffmpeg_format=ogg ;;
  *.m4a|*.mp4) ffmpeg_format=mov ;;
  *.aif|*.aiff) sox_type=aiff ffmpeg_format=aiff ;;
esac

# To 32-bit float, which keeps what lies above full scale, without dither. Its messages go to
# the file the second argument names.
convert_with() {  # tool, messages
  case "$1" in
    sox) sox -D ${sox_type:+-t "$sox_type"} "$source" -t wav -e floating-point -b 32 "$converted" ;;
    ffmpeg) ffmpeg -nostdin -v error -y ${ffmpeg_format:+-f "$ffmpeg_format"} -i "$source" -vn -c:a pcm_f32le \
              "$converted" ;;
    *) false ;;
  esac >/dev/null 2>"$2"
}

# The length in seconds that a file gives, as the tool reads it; nothing when it gives none or
# only guesses it.
seconds_of() {  # tool, file
  case "$1" in
    sox) sox --i -D "$2" 2>/dev/null ;;
    ffmpeg)
      local said
      said=$(ffprobe -v warning -show_entries format=duration -of csv=p=0 "$2" 2>"$work/probe.messages") || return 0
      grep -q stimat "$work/probe.messages" || printf '%s\n' "$said" ;;
  esac
}

# What is wrong with the conversion that the tool just made, on one line, into fault (empty when
# it read the whole file); the samples it clipped into clipped. A WAV that the meter has found
# whole may still say "to the end" in its sizes, which the tools take for a cut: it is not checked.
check_conversion() {  # tool, messages
  fault=""
  clipped=$(grep -o -E 'clipped [0-9]+' "$2" | head -n 1 | tr -dc 0-9)
  clipped=${clipped:-0}
  [ "$whole_wav" = 1 ] && return
  local line
  case "$1" in
    sox)
      # sox ends well on a stream it lost in, and says so only in its messages.
      line=$(grep -m 1 -E 'FAIL|LOST_SYNC|Premature EOF|MD5 checksum mismatch' "$2" | sed 's/^sox [A-Z]* [^:]*: //') ;;
    ffmpeg) line=$(head -n 1 "$2" | sed 's/^\[[^]]*\] //') ;;
  esac
  line=${line//"\`$source' "/}
  line=${line//"$source: "/}
  if [ -n "$line" ]; then
    fault="is truncated or damaged: $1 says $line"
    return
  fi
  local says reads
  says=$(seconds_of "$1" "$source")
  reads=$(seconds_of "$1" "$converted")
  if [ -n "$says" ] && [ -n "$reads" ] && awk -v s="$says" -v r="$reads" 'BEGIN { exit !(r + 0.1 < s) }'; then
    fault=$(printf 'is truncated: it says it lasts %.1f s, and %s reads %.1f s of it' "$says" "$1" "$reads")
  fi
}

# A few words on the user's file as the tool reads it: "16-bit FLAC", "8-bit integer WAV", "MP3".
format_words() {  # tool
  local kind bits codec raw
  case "$1" in
    sox)
      kind=$(sox --i -e "$source" 2>/dev/null) bits=$(sox --i -b "$source" 2>/dev/null)
      local type
      type=$(sox --i -t "$source" 2>/dev/null)
      case "$kind" in
        *"Integer PCM") echo "$bits-bit integer ${type^^}" ;;
        "Floating Point PCM") echo "$bits-bit float ${type^^}" ;;
        *) [ "${bits:-0}" -gt 0 ] 2>/dev/null && echo "$bits-bit $kind" || echo "$kind" ;;
      esac ;;
    ffmpeg)
      local fields container
      fields=$(ffprobe -v error -select_streams a:0 -show_entries \
        stream=codec_name,bits_per_sample,bits_per_raw_sample:format=format_name -of default=nw=1 "$source" 2>/dev/null)
      codec=$(sed -n 's/^codec_name=//p' <<<"$fields")
      bits=$(sed -n 's/^bits_per_sample=//p' <<<"$fields")
      raw=$(sed -n 's/^bits_per_raw_sample=//p' <<<"$fields")
      container=$(sed -n 's/^format_name=//p' <<<"$fields")
      container=${container%%,*}
      case "$codec" in
        "") ;;
        pcm_[su]*) echo "$bits-bit integer ${container^^}" ;;
        pcm_f*) echo "$bits-bit float ${container^^}" ;;
        vorbis|opus) echo "${codec^}" ;;
        *) [ "${raw:-0}" -gt 0 ] 2>/dev/null && echo "$raw-bit ${codec^^}" || echo "${codec^^}" ;;
      esac ;;
  esac
}

# An Ogg stream's last page carries its end mark: a file without it was cut.
ogg_cut() {
  local last flags
  last=$(LC_ALL=C grep -obUa 'OggS' -- "$source" | tail -n 1 | cut -d: -f1)
  [ -n "$last" ] || return 1
  flags=$(od -A n -j $((last + 5)) -N 1 -t u1 -- "$source" | tr -d ' ')
  [ -n "$flags" ] && ((!(flags & 4)))
}

# Converts the input into $converted with the first installed converter that reads it whole,
# and sets converter to it. A copy that a converter clipped is metered only when no other
# converter reads the file, and then with a word on it.
convert_input() {
  converted="$work/converted/$plain.wav"
  converter=""
  local tool fault clipped clipped_by="" clipped_samples=0
  for tool in "${installed[@]}"; do
    if convert_with "$tool" "$work/$tool.messages"; then
      check_conversion "$tool" "$work/$tool.messages"
      [ -n "$fault" ] && fail 4 "'$input' $fault"
      if [ "$clipped" -gt 0 ]; then
        [ -n "$clipped_by" ] || { mv "$converted" "$work/clipped.wav"; clipped_by=$tool clipped_samples=$clipped; }
      else
        converter=$tool
        return 0
      fi
    fi
    rm -f "$converted"
  done
  if [ -n "$clipped_by" ]; then
    mv "$work/clipped.wav" "$converted"
    converter=$clipped_by
    local hint=""
    [[ " ${installed[*]} " == *" ffmpeg "* ]] || hint=" (ffmpeg converts without clipping)"
    echo "ksmeter: $clipped_by clipped $clipped_samples samples above full scale converting '$input':" \
      "the readings are those of the clipped samples$hint" >&2
    return 0
  fi
  converted=""
  return 1
}

work=""
trap '[ -n "$work" ] && rm -rf "$work"' EXIT
make_work() {
  [ -n "$work" ] && return
  work=$(mktemp -d "${TMPDIR:-/tmp}/ksmeter.XXXXXX") || fail 2 "no temporary folder could be made in ${TMPDIR:-/tmp}"
}

# A picture path that Windows cannot hold is written under a plain name in the wrapper's folder,
# then moved to the user's: the meter's pictures are that path, or it with "-<time>s" before its
# extension.
output=""
if [ -n "$output_index" ] && [ "$output_index" -lt ${#args[@]} ]; then
  output=${args[output_index]}
  if [[ $output == /* ]]; then absolute=$output; else absolute=$PWD/$output; fi
  if [ -n "$output" ] && { ! [[ $output =~ ^[A-Za-z0-9\ ._,+()/~-]+$ ]] || [ ${#absolute} -gt 200 ]; }; then
    # As the meter itself does, before any audio is played.
    folder=$(dirname -- "$output")
    [ -d "$folder" ] && [ -w "$folder" ] || fail 6 "the picture could not be written to '$output'"
    make_work
    mkdir "$work/pictures"
    output_name=${output##*/}
    if [[ $output_name == *.* ]]; then
      output_stem=${output%.*} output_extension=.${output_name##*.}
    else
      output_stem=$output output_extension=""
    fi
    [[ $output_extension =~ ^(\.[A-Za-z0-9]{1,10})?$ ]] && meter_extension=$output_extension || meter_extension=.png
    meter_stem="$work/pictures/picture"
    args[output_index]=$meter_stem$meter_extension
  fi
fi

# Moves the pictures the meter wrote under its plain name to the user's path.
move_pictures() {
  local picture time destination
  for picture in "$work/pictures"/*; do
    [ -e "$picture" ] || continue
    time=${picture#"$meter_stem"}
    time=${time%"$meter_extension"}
    destination=$output_stem$time$output_extension
    if ! mv -f -- "$picture" "$destination" 2>/dev/null; then
      echo "ksmeter: the picture could not be written to '$destination'" >&2
      status=6
    fi
  done
}

converted=""
converter=""
whole_wav=0
meter_input=""
if [ -n "$input" ]; then
  # A pipe or a device would hold the meter up until something writes to it.
  [ -e "$input" ] && [ ! -f "$input" ] && [ ! -d "$input" ] && fail 3 "'$input' does not exist or is not a file"
  make_work
  if [[ $input == /* ]]; then source=$input; else source=$PWD/$input; fi
  # The meter reads the file through a link of a plain name, which Windows can always open: the
  # user's own where it is one, for the live window's title.
  plain=${input##*/}
  plain=${plain%.*}
  [[ $plain =~ ^[A-Za-z0-9\ ._,+()-]{1,100}$ ]] || plain=audio
  meter_input="$work/$plain.wav"
  ln -s -- "$source" "$meter_input"
  mkdir "$work/converted"
  if [ -f "$input" ]; then
    read_head "$input"
    if ! is_wav; then
      [ ${#installed[@]} -gt 0 ] ||
        fail 4 "'$input' is not a WAV file, and converting it needs sox or ffmpeg (neither is installed)"
      [[ ${header:0:8} == 4f676753 ]] && ogg_cut && fail 4 "'$input' is truncated: its last page does not end its stream"
      tried=${installed[*]}
      if [ "$ffmpeg_format" = wav ]; then
        convert_input || fail 4 "'$input' is not a WAV file that ${tried// / or } can read"
      else
        convert_input || fail 4 "'$input' is not audio that ${tried// / or } can read"
      fi
    elif [ ${#installed[@]} -gt 0 ] && ! reads_samples; then
      # A WAV whose samples no converter reads either gets the meter's own refusal.
      wine "$bin/kswavprobe.exe" "$meter_input" </dev/null >/dev/null 2>&1
      [ $? = 1 ] && whole_wav=1 && convert_input
    fi
  fi
  [ -n "$converted" ] && meter_input=$converted
  args[input_index]=$meter_input
fi

if [ -z "$input" ] && [ -z "${meter_stem:-}" ]; then
  exec wine "$bin/ksmeter.exe" "${args[@]}"
fi
# Messages name the user's file, not the meter's name for it, and describe the user's file, not
# the converted copy, saying which converter read it. The paths are taken literally: a file
# name may hold any character a pattern would read as its own. Wine's own processes may keep the
# output open long after the meter has ended, so each filter ends at a line of the wrapper's
# own, written once the meter is done, and is waited for by its id.
described=""
if [ -n "$converter" ]; then
  described=$(format_words "$converter")
  described="${described:-audio}"
fi
end_line="ksmeter-wrapper-end-$$-$RANDOM$RANDOM"
name_the_input() {
  FROM=$meter_input TO=$input PICTURE_FROM=${meter_stem:-} PICTURE_TO=${output_stem:-} END=$end_line \
    WORDS=$described TOOL=$converter awk '
  function swap(text, from, to,    out, i) {
    if (from == "")
      return text
    out = ""
    while ((i = index(text, from)) > 0) {
      out = out substr(text, 1, i - 1) to
      text = substr(text, i + length(from))
    }
    return out text
  }
  $0 == ENVIRON["END"] { exit }
  {
    line = swap(swap($0, ENVIRON["FROM"], ENVIRON["TO"]), ENVIRON["PICTURE_FROM"], ENVIRON["PICTURE_TO"])
    if (ENVIRON["TOOL"] != "" && line ~ /^Metered / && match(line, / 32-bit float, [0-9]+ Hz/)) {
      hz = substr(line, RSTART + 15, RLENGTH - 15)
      line = substr(line, 1, RSTART) ENVIRON["WORDS"] ", " hz " (read by " ENVIRON["TOOL"] ")" \
             substr(line, RSTART + RLENGTH)
    }
    print line; fflush()
  }'
}
exec 3> >(name_the_input)
out_filter=$!
exec 4> >(name_the_input >&2)
err_filter=$!
wine "$bin/ksmeter.exe" "${args[@]}" >&3 2>&4 3>&- 4>&-
status=$?
[ -n "${meter_stem:-}" ] && [ "$status" = 0 ] && move_pictures 2>&4
printf '%s\n' "$end_line" >&3
printf '%s\n' "$end_line" >&4
exec 3>&- 4>&-
wait "$out_filter" "$err_filter"
exit $status
