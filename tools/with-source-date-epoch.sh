#!/bin/bash
# Runs a command with SOURCE_DATE_EPOCH (https://reproducible-builds.org/specs/source-date-epoch/)
# set to the time of the checkout's last commit, or left as the environment gives it, so
# that what the command stamps with a time (strip the PE headers, the Windows zip its
# entries) is the same in every build of one commit:
#
#   tools/with-source-date-epoch.sh <command> [<argument>...]
#
# Outside a git checkout (a copy of the files, an unpacked archive), set it yourself.
set -euo pipefail

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  repo="$(cd "$(dirname "$0")/.." && pwd)"
  if ! SOURCE_DATE_EPOCH="$(git -C "$repo" log -1 --format=%ct 2>&1)" || [ -z "$SOURCE_DATE_EPOCH" ]; then
    echo "with-source-date-epoch: no commit's date in $repo (${SOURCE_DATE_EPOCH:-no git}): set SOURCE_DATE_EPOCH, in seconds since 1970" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH
exec "$@"
