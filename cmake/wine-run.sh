#!/usr/bin/env bash
# Runs a 32-bit Windows program of the build under the build's own Wine prefix.
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${KS_WINEPREFIX:-$top/build/wine}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
