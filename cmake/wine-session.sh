#!/usr/bin/env bash
# Runs a command with one Wine desktop up for the whole run, under the build's own prefix.
#   cmake/wine-session.sh [--server] COMMAND...
# The first window of a run starts Wine's desktop process, which inherits that program's output
# and holds it open until a second after the run's last window closes: whoever reads the output
# (ctest, a pipe) waits for it. So the desktop is started here with its output nowhere.
# --server is for a run of many programs: it also keeps Wine's server up (each program would
# otherwise wait for it) and stops it afterwards, and keeps the desktop up between programs with
# one that only waits for its input, since a desktop lives while any program of the prefix runs.
# For one program that costs more than it saves.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$top/build/wine}
export WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

server=0
if [ "${1:-}" = "--server" ]; then
  server=1
  shift
fi

keeper=""
if [ "$server" = 1 ]; then
  wineserver -p
  # Its services start once here; the desktop it starts has its output nowhere too.
  wine wineboot </dev/null >/dev/null 2>&1
  exec 9> >(exec wine cmd.exe /c "set /p wait=" >/dev/null 2>&1)
  keeper=$!
fi
# Exits at once when a desktop is up already.
wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
desktop=$!

"$@"
status=$?

if [ "$server" = 1 ]; then
  exec 9>&-
  kill "$keeper" "$desktop" 2>/dev/null
  wineserver -k
else
  kill "$desktop" 2>/dev/null
fi
exit "$status"
