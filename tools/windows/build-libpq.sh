#!/bin/bash
# Cross-builds libpq, PostgreSQL's client library, for Windows with the MinGW-w64 C
# compiler, from Debian's own source of the Linux libpq (the postgresql-NN source package
# and version of the installed libpq-dev), once: the result is cached outside every build
# folder, under a name made of that version and a hash of the options and the toolchain,
# and reused while they stay the same.
# Only the client library and the parts of src/port and src/common that it takes in;
# without TLS (Debian has no OpenSSL for MinGW-w64), zlib, readline, ICU, LDAP or GSSAPI,
# so libpq.dll needs nothing but Windows' own DLLs.
# Prints the install prefix, and only that, on standard output: include/ (libpq-fe.h and
# the headers it includes), lib/libpq.a (the import library) and bin/libpq.dll.
set -euo pipefail
# Everything but the prefix goes to standard error, so that callers can take stdout.
exec 3>&1 1>&2

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
cores="$(nproc)"
jobs="${JOBS:-$((cores < 8 ? cores : 8))}"

source_info="$(dpkg-query -W -f '${db:Status-Status} ${source:Package} ${source:Version}' libpq-dev 2>/dev/null || true)"
read -r status package version <<<"$source_info" || true
if [ "${status:-}" != installed ] || [ -z "${version:-}" ]; then
  echo "build-libpq: libpq-dev is not installed (make deps installs it)" >&2
  exit 1
fi

# The compilers that cmake/mingw-w64.cmake names.
options=(
  --host=x86_64-w64-mingw32
  CC=x86_64-w64-mingw32-gcc-posix
  CXX=x86_64-w64-mingw32-g++-posix
  --without-readline
  --without-zlib
  --without-icu
  --without-openssl
  --without-ldap
  --without-gssapi
  # A cross build wants either this or the host's zic (in /usr/sbin, outside a normal
  # user's PATH); only the server uses time-zone data.
  --with-system-tzdata=/usr/share/zoneinfo
  # No time of linking in the DLL's header and export table (as cmake/mingw-w64.cmake).
  LDFLAGS=-Wl,--no-insert-timestamp
)
# So that a build in another cache, or on another day or machine, gives the same DLL byte
# for byte: the work folder stays out of it (libpq's checks name their source files;
# @WORK@ stands for the work folder below and is hashed as written; the optimisation is
# configure's own default), and its version resource numbers the build by the day of the
# source's Debian changelog, not by the day of the build (PostgreSQL's
# src/makefiles/Makefile.win32 asks `date '+%y%j'`, in the local time zone); the tools
# are given that date as SOURCE_DATE_EPOCH too, whatever the caller's environment says.
path_options=(CFLAGS="-O2 -ffile-prefix-map=@WORK@=.")
build_day="the day and SOURCE_DATE_EPOCH of debian/changelog"

# The toolchain file counts without its comments, so rewording them keeps the cache; the
# compiler's and the Windows headers' package versions count too.
toolchain_packages="$(dpkg-query -W -f '${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)"
hash="$( (printf '%s\n' "$package" "$version" "${options[@]}" "${path_options[@]}" "$build_day" "$toolchain_packages"
          grep -v '^#' "$repo/cmake/mingw-w64.cmake") | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quelvaro"
prefix="$cache/libpq-$version-mingw-$hash"

# One build at a time, and none when it is there already.
source "$here/cached-prefix.sh"
take_or_wait_for_prefix "$prefix"

work="$prefix.work"
mkdir -p "$work"
if [ ! -d "$work/src" ]; then
  # The installed version's source first. Should it be gone (the archive keeps only each
  # suite's newest) or not be served, the newest source of the same PostgreSQL major that
  # can be had: libpq keeps its interface within a major.
  "$here/fetch-debian-source.sh" "$work/src" "$package=$version" "$package" "$package/bookworm"
fi
built="$(dpkg-parsechangelog -l "$work/src/debian/changelog" -S Version)"
if [ "$built" != "$version" ]; then
  echo "build-libpq: the source of $package $version could not be had; building $built" >&2
fi

rm -rf "$work/build" "$work/stage" "$prefix"
source_date="$(dpkg-parsechangelog -l "$work/src/debian/changelog" -S Timestamp)"
export SOURCE_DATE_EPOCH="$source_date"
version_rule="$work/src/src/makefiles/Makefile.win32"
sed -i "s/date '+%y%j'/date -u -d @$source_date '+%y%j'/" "$version_rule"
if ! grep -qF "date -u -d @$source_date '+%y%j'" "$version_rule"; then
  echo "build-libpq: $version_rule no longer dates the version resource as expected" >&2
  exit 1
fi
mkdir -p "$work/build"
cd "$work/build"
# PostgreSQL's own prefix (/usr/local/pgsql), installed through a staging folder into the
# cache: the prefix is written into libpq.dll (where it looks for a system-wide
# pg_service.conf, a folder that no Windows computer has either way, see
# src/server/service_file.cpp), and the cache's path would make each machine's DLL its own.
"$work/src/configure" "${options[@]}" "${path_options[@]//@WORK@/$work}"
# libpq's makefile builds what it needs of src/port and src/common first, and the
# generated headers they include, but only when it is the outermost make: run from a make
# target (make test-windows) it would inherit MAKELEVEL and the jobserver and skip them.
unset MAKELEVEL MAKEFLAGS MFLAGS
make -C src/interfaces/libpq -j "$jobs"
make -C src/interfaces/libpq install DESTDIR="$work/stage"
mv "$work/stage/usr/local/pgsql" "$prefix"
# libpq-fe.h includes postgres_ext.h, which includes pg_config_ext.h (made by configure).
install -m 644 "$work/src/src/include/postgres_ext.h" src/include/pg_config_ext.h "$prefix/include"
echo "$package $built" > "$prefix/debian-source"
touch "$prefix/.complete"
cd "$cache"
rm -rf "$work"
echo "$prefix" >&3
