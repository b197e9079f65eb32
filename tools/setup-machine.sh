#!/usr/bin/env bash
# Brings a Debian 12 machine to the point where both builds and every test can run, and prepares
# the Wine prefix that the build owns. Safe to run again: it only does what is missing.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
prefix="$top/build/wine"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(cmake ninja-build make googletest g++ g++-mingw-w64-i686-posix
          wine wine64 wine32:i386 fonts-liberation
          libfreetype-dev pkg-config libstb-dev sox ffmpeg
          xvfb xauth xdotool x11-apps)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The posix thread model is the one the build expects.
if [ "$(readlink -f /usr/bin/i686-w64-mingw32-g++)" != "$(readlink -f /usr/bin/i686-w64-mingw32-g++-posix)" ]; then
  as_root update-alternatives --set i686-w64-mingw32-g++ /usr/bin/i686-w64-mingw32-g++-posix >/dev/null 2>&1 || true
  as_root update-alternatives --set i686-w64-mingw32-gcc /usr/bin/i686-w64-mingw32-gcc-posix >/dev/null 2>&1 || true
fi

if [ ! -f "$prefix/.ready" ]; then
  echo "setup: preparing the Wine prefix in $prefix"
  rm -rf "$prefix"
  mkdir -p "$prefix"
  export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot --init </dev/null >/dev/null 2>&1
  # No display here: the null driver still gives windows, GDI and hooks.
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  # A crash prints a backtrace and exits instead of waiting on a dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$prefix/.ready"
fi
echo "setup: ready"
