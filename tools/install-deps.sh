#!/bin/bash
# Installs the Debian packages that packages.txt lists and dpkg does not show as
# installed: `apt-get update` once, then `apt-get install` of just the missing ones,
# through sudo when not run as root. With nothing missing it does nothing.
# PostgreSQL's server is there for the tests, which start clusters of their own: on a
# machine that has never had it, Debian's default cluster is turned off before it is
# installed (the setting that postgresql-common keeps for that, and leaves as it is found).
#
#   tools/install-deps.sh [packages file]   (default: packages.txt beside tools/)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
packages_file="${1:-$here/../packages.txt}"

if ! command -v dpkg-query >/dev/null; then
  echo "deps: not a Debian system; install the equivalents of $packages_file yourself." >&2
  exit 0
fi

missing=()
for p in $(sed 's/#.*//' "$packages_file"); do
  status="$(dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null || true)"
  case "$status" in *"install ok installed"*) ;; *) missing+=("$p") ;; esac
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "deps: installing missing packages: ${missing[*]}"

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "deps: missing packages and no sudo; as root run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

case " ${missing[*]} " in *" postgresql-15 "*)
  if [ ! -e /etc/postgresql-common/createcluster.conf ]; then
    echo "deps: postgresql-15 is only for the tests' own clusters: no default cluster (create_main_cluster = false)"
    "${sudo[@]}" mkdir -p /etc/postgresql-common
    echo "create_main_cluster = false" | "${sudo[@]}" tee /etc/postgresql-common/createcluster.conf > /dev/null
  fi ;;
esac

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
