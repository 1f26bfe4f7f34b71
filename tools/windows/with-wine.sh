#!/bin/bash
# Runs a command with Wine set up inside one folder: its own HOME and Wine prefix there,
# no menu entries or file associations written, of Wine's messages only its errors, one
# wineserver kept running for the whole command (each Windows program then starts in
# milliseconds), ended afterwards, and no address space randomization (see below).
#
#   tools/windows/with-wine.sh <folder> <command> [arguments...]
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <folder> <command> [arguments...]" >&2
  exit 2
fi

# Debian's wine64 comes without Wine's preloader, which keeps the addresses Windows
# programs rely on free. Randomized, the loader's heap lands anywhere in the gigabyte
# above the loader (0x7d000000), and about one start in ten thousand it covers
# 0x7ffe0000, where Wine maps the shared user data: that program ends before its first
# line with exit code 1 ("failed to map the shared user data: c0000018"), or the
# CreateProcess that started it fails with ERROR_INTERNAL_ERROR. Without randomization
# the heap always lies right after the loader. Every process started from here keeps
# the setting.
if (( (16#$(</proc/self/personality) & 16#0040000) == 0 )); then
  if [ -n "${WITH_WINE_NO_RANDOMIZE:-}" ]; then
    echo "with-wine: setarch left address space randomization on" >&2
    exit 1
  fi
  WITH_WINE_NO_RANDOMIZE=1 exec setarch "$(uname -m)" --addr-no-randomize bash "$0" "$@"
fi
unset WITH_WINE_NO_RANDOMIZE
folder="$(mkdir -p "$1" && cd "$1" && pwd)"
shift

export HOME="$folder/home"
export WINEPREFIX="$folder/prefix"
# Its errors only (none in a good run): a program that Wine cannot start then says why.
export WINEDEBUG=-all,err+all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "with-wine: making the Wine prefix $WINEPREFIX" >&2
  if ! wineboot --init >"$folder/wineboot.log" 2>&1 || ! wineserver -w; then
    echo "with-wine: making the Wine prefix failed; wineboot said:" >&2
    cat "$folder/wineboot.log" >&2
    exit 1
  fi
fi

wineserver -p
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# The first program starts Wine's own services, which stay while the wineserver does
# and keep the output they inherited open: started here, they hold /dev/null and not the
# pipe of a caller that waits for the end of a test's output.
wine cmd /c exit </dev/null >/dev/null 2>&1
"$@"
