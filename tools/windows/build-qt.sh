#!/bin/bash
# Cross-builds Qt for Windows (Core, Gui, Widgets, Network for the local socket that hands
# a second start over to the first, PrintSupport for printing and PDF, which in Qt 6 holds
# the Windows printing itself, the Windows platform plugin and the Vista style) from
# Debian's own qt6-base source with the MinGW-w64 compilers, once: the result is cached
# outside every build folder, under a name made of the Qt version and a hash of the
# options below, and reused while both stay the same.
# Prints the install prefix, and only that, on standard output.
# The source comes through fetch-debian-source.sh, which leaves the system's apt
# configuration as it is.
set -euo pipefail
# Everything but the prefix goes to standard error, so that callers can take stdout.
exec 3>&1 1>&2

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
version=6.4.2
cores="$(nproc)"
jobs="${JOBS:-$((cores < 8 ? cores : 8))}"

options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_ssl=OFF
  -DFEATURE_schannel=OFF
  -DFEATURE_printsupport=ON
  -DFEATURE_icu=OFF
  # Debian's source leaves out wintab, which tablet events need on Windows.
  -DFEATURE_tabletevent=OFF
  # OpenGL stays on: 6.4.2's Windows platform plugin does not build without it.
  -DINPUT_opengl=desktop
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
)

# So that a build in another cache, or on another machine, gives the same DLLs byte for
# byte: the folder that Qt is built in stays out of them (some of Qt's checks name their
# source files; @WORK@ stands for the work folder below and is hashed as written),
# Qt6Core's MIME database is compressed by Qt's own Perl script, which writes no time in
# its gzip header, instead of CMake's archive command, which writes the time of the build,
# and the resource compiler's file times are the date of the source's Debian changelog
# (SOURCE_DATE_EPOCH, which rcc takes before the files' own times), whatever the caller's
# environment says.
reproducible_options=(
  -DCMAKE_C_FLAGS=-ffile-prefix-map=@WORK@=.
  -DCMAKE_CXX_FLAGS=-ffile-prefix-map=@WORK@=.
  -DQT_AVOID_CMAKE_ARCHIVING_API=ON
)
source_date="SOURCE_DATE_EPOCH of debian/changelog"

# The toolchain file counts without its comments, so rewording them keeps the cache.
hash="$( (printf '%s\n' "$version" "${options[@]}" "${reproducible_options[@]}" "$source_date"
          grep -v '^#' "$repo/cmake/mingw-w64.cmake") \
  | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quelvaro"
prefix="$cache/qt-$version-mingw-$hash"

# One build at a time, and none when it is there already.
source "$here/cached-prefix.sh"
take_or_wait_for_prefix "$prefix"

work="$cache/qt-$version-mingw-$hash.work"
mkdir -p "$work"

if [ ! -d "$work/src" ]; then
  "$here/fetch-debian-source.sh" "$work/src" qt6-base
fi

# A build cut short starts again from an empty build folder: configuring Qt a second time
# in the same folder gives another Qt6Core.dll than a build configured once (its table of
# install paths has "doc", "bin", "plugins" instead of "./doc", "./bin", "./plugins").
rm -rf "$work/build" "$prefix"
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l "$work/src/debian/changelog" -S Timestamp)"
export SOURCE_DATE_EPOCH
cmake -G Ninja -S "$work/src" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  "${options[@]}" "${reproducible_options[@]//@WORK@/$work}"
cmake --build "$work/build" -j "$jobs"
cmake --install "$work/build"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix" >&3
