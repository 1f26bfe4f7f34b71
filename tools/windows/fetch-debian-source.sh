#!/bin/bash
# Fetches a Debian 12 source package and unpacks it into a new folder:
#
#   tools/windows/fetch-debian-source.sh <folder> <source>...
#
# Each <source> is what apt-get source takes (<package>, <package>=<version>,
# <package>/<suite>); the first of them that can be fetched is unpacked. The archive keeps
# only each suite's newest version, and a mirror or proxy may serve a suite's binaries
# but not its sources: a caller names the version it wants first, then what will do.
#
# apt-get source needs deb-src lines, which the system's sources may lack; a private
# source list and apt state folder beside <folder> are used for them (and removed
# afterwards), so the system's apt configuration is left as it is and neither root nor
# sudo is needed.
# Everything it says goes to standard error.
set -euo pipefail
exec 1>&2

if [ $# -lt 2 ]; then
  echo "usage: $0 <folder> <package>[=<version>|/<suite>]..." >&2
  exit 2
fi
folder="$1"
shift
if [ -e "$folder" ]; then
  echo "fetch-debian-source: $folder is there already" >&2
  exit 1
fi
mkdir -p "$(dirname "$folder")"
work="$(mktemp -d "$folder.fetch.XXXXXX")"
trap 'rm -rf "$work"' EXIT

apt_dir="$work/apt"
mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,parts}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat > "$apt_dir/sources.list" <<SOURCES
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
SOURCES
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
)
apt-get "${apt_options[@]}" update

for source in "$@"; do
  rm -rf "$work/download"
  mkdir "$work/download"
  if (cd "$work/download" && apt-get "${apt_options[@]}" source --download-only "$source"); then
    dsc=("$work/download"/*.dsc)
    if [ ${#dsc[@]} -ne 1 ] || [ ! -f "${dsc[0]}" ]; then
      echo "fetch-debian-source: expected one .dsc for $source, found: ${dsc[*]}" >&2
      exit 1
    fi
    # Unpacked aside and then moved, so that a folder that is there is a whole one.
    dpkg-source -x "${dsc[0]}" "$work/source"
    mv "$work/source" "$folder"
    exit 0
  fi
  echo "fetch-debian-source: $source could not be fetched" >&2
done
echo "fetch-debian-source: none of $* could be fetched" >&2
exit 1
