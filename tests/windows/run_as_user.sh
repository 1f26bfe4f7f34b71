#!/bin/bash
# Runs some tests of a Windows test program as a normal user, in a Wine prefix of that
# user's own inside <folder>: run as root, Wine passes every Unix permission check, and
# the read-only attribute is one (Wine also refuses a prefix that another user owns).
# Exit code 77 (skipped) when not run as root: the ordinary run is then such a user.
#
#   tests/windows/run_as_user.sh <program.exe> <folder> <gtest filter>
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the ordinary run already is a normal user's" >&2
  exit 77
fi
program="$1"
folder="$2"
filter="$3"
user=quelvaro-e2e  # the one the reliability tests use for the same reason
here="$(cd "$(dirname "$0")" && pwd)"

if ! id "$user" >/dev/null 2>&1; then
  useradd --system --create-home --home-dir "/var/lib/$user" --shell /bin/sh "$user"
fi
mkdir -p "$folder"
cp "$program" "$here/../../tools/windows/with-wine.sh" "$folder/"
chown -R "$user:" "$folder"
chmod 755 "$folder"

exec setpriv --reuid="$user" --regid="$user" --init-groups --reset-env \
  env PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
  "$folder/with-wine.sh" "$folder/wine" wine "$folder/$(basename "$program")" --gtest_filter="$filter"
