#!/bin/bash
# Runs a command with Wine set up inside one folder: its own HOME and Wine prefix there,
# no menu entries or file associations written, no debug output, and one wineserver
# kept running for the whole command (each Windows program then starts in
# milliseconds), ended afterwards.
#
#   tools/windows/with-wine.sh <folder> <command> [arguments...]
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <folder> <command> [arguments...]" >&2
  exit 2
fi
folder="$(mkdir -p "$1" && cd "$1" && pwd)"
shift

export HOME="$folder/home"
export WINEPREFIX="$folder/prefix"
export WINEDEBUG=-all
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
