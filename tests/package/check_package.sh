#!/usr/bin/env bash
# Checks of the Debian package made from a build tree.
#   check_package.sh build         BUILD_DIR WORK   makes the package with CPack, unpacks it
#   check_package.sh <check>       BUILD_DIR WORK   one check of the unpacked package
# Checks: files, libraries, depends, desktop_entry, metainfo, launcher, lintian.
# QUELVARO_ICON_XPM_16 / QUELVARO_ICON_XPM_32 name the pictures the icons come from.
set -euo pipefail

check="$1"
build_dir="$(cd "$2" && pwd)"
work="$(realpath -m -- "$3")"
root="$work/root"          # the package's files, as dpkg would install them under /
control="$work/control"    # the package's control files
app_id="io.github.quelvaro.Quelvaro"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "ok"
}
need_tool() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 is not installed (package $2; make deps)" >&2; exit 1; }
}
need_package() {
  [ -f "$work/deb" ] && [ -d "$root" ] || { echo "FAIL: no unpacked package in $work (run package.build)" >&2; exit 1; }
}

# The packages that own a library file (dpkg knows some by their /lib path, others by /usr/lib).
owner_of() {
  local path="$1" real candidates c
  real="$(readlink -f "$path")"
  candidates=("$path" "$real" "${path#/usr}" "/usr${path}" "${real#/usr}" "/usr${real}")
  for c in "${candidates[@]}"; do
    if out="$(dpkg -S "$c" 2>/dev/null)"; then
      echo "${out%%:*}" | tr ',' '\n' | sed 's/^ *//; s/:.*$//'
      return 0
    fi
  done
  return 1
}

case "$check" in
build)
  cpack="${CPACK:-cpack}"
  need_tool "$cpack" cmake
  need_tool dpkg-deb dpkg
  need_tool dpkg-shlibdeps dpkg-dev
  rm -rf "$work"
  mkdir -p "$work/out"
  "$cpack" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out"
  shopt -s nullglob
  debs=("$work/out"/*.deb)
  [ "${#debs[@]}" -eq 1 ] || { echo "FAIL: expected one .deb in $work/out, found ${#debs[@]}" >&2; exit 1; }
  dpkg-deb -x "${debs[0]}" "$root"
  dpkg-deb -e "${debs[0]}" "$control"
  echo "${debs[0]}" >"$work/deb"
  echo "package: ${debs[0]}"
  ;;

files)
  need_package
  need_tool file file
  need_tool readelf binutils
  for f in usr/bin/quelvaro usr/bin/quelvaro-escritorio usr/bin/quelvaro-datos; do
    [ -f "$root/$f" ] && [ -x "$root/$f" ] || fail "$f is missing or not executable"
  done
  for f in "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml"; do
    [ -f "$root/$f" ] && [ -s "$root/$f" ] || fail "$f is missing or empty"
  done
  if [ -f "$root/usr/bin/quelvaro" ]; then
    file -b "$root/usr/bin/quelvaro" | grep -q '^ELF .*executable' ||
      fail "usr/bin/quelvaro is not an ELF program: $(file -b "$root/usr/bin/quelvaro")"
    # The packaged program is the one this tree built (stripping keeps the build id).
    built_id="$(readelf -n "$build_dir/bin/quelvaro" | sed -n 's/.*Build ID: //p')"
    packed_id="$(readelf -n "$root/usr/bin/quelvaro" | sed -n 's/.*Build ID: //p')"
    [ -n "$built_id" ] && [ "$built_id" = "$packed_id" ] ||
      fail "usr/bin/quelvaro (build id '$packed_id') is not $build_dir/bin/quelvaro ('$built_id')"
  fi
  for size in 16 32; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/quelvaro.png"
    if [ ! -f "$png" ]; then
      fail "icon ${size}x${size} is missing: ${png#"$root"/}"
      continue
    fi
    file -b "$png" | grep -q "^PNG image data, $size x $size," ||
      fail "icon ${png#"$root"/} is not a ${size}x${size} PNG: $(file -b "$png")"
    var="QUELVARO_ICON_XPM_$size"
    xpm="${!var:-}"
    if [ -n "$xpm" ]; then
      need_tool compare imagemagick
      # Every pixel, transparency included, is the picture's.
      diff_pixels="$(compare -metric AE "$xpm" "$png" null: 2>&1)" || true
      [ "$diff_pixels" = "0" ] || fail "icon ${size}x${size} differs from $xpm ($diff_pixels pixels)"
    fi
  done
  # Nothing of the build's own belongs in the package: no libraries, headers, CMake files,
  # test or benchmark programs.
  extra="$(cd "$root" && find . \( -name '*.a' -o -name '*.so*' -o -name '*.h' -o -name '*.cmake' \) -print)"
  [ -z "$extra" ] || fail "build files in the package: $extra"
  programs="$(cd "$root/usr/bin" 2>/dev/null && ls -A | sort | tr '\n' ' ')"
  [ "$programs" = "quelvaro quelvaro-datos quelvaro-escritorio " ] ||
    fail "usr/bin holds '$programs', not just quelvaro, quelvaro-datos and quelvaro-escritorio"
  finish
  ;;

libraries)
  need_package
  need_tool ldd libc-bin
  program="$root/usr/bin/quelvaro"
  [ -f "$program" ] || { echo "FAIL: usr/bin/quelvaro is missing" >&2; exit 1; }
  ldd_out="$(ldd "$program")" || { echo "FAIL: ldd failed on the program: $ldd_out" >&2; exit 1; }
  echo "$ldd_out"
  if grep -q 'not found' <<<"$ldd_out"; then
    fail "unresolved libraries: $(grep 'not found' <<<"$ldd_out" | tr -s ' \t' ' ')"
  fi
  grep -q 'libQt6Widgets\.so\.6 => /' <<<"$ldd_out" || fail "the program does not load libQt6Widgets.so.6"
  # Nothing may be found through the build tree: an installed program stands alone.
  if grep -qF "$build_dir" <<<"$ldd_out"; then
    fail "libraries resolved from the build tree: $(grep -F "$build_dir" <<<"$ldd_out")"
  fi
  rpath="$(readelf -d "$program" | grep -E 'R(UN)?PATH' || true)"
  [ -z "$rpath" ] || fail "the installed program keeps a search path: $rpath"
  finish
  ;;

depends)
  need_package
  need_tool dpkg dpkg
  field() { sed -n "s/^$1: //p" "$control/control"; }
  [ "$(field Package)" = "quelvaro" ] || fail "Package is '$(field Package)', not quelvaro"
  [ -n "$(field Maintainer)" ] || fail "no Maintainer"
  [ -n "$(field Section)" ] || fail "no Section"
  [ -n "$(field Description)" ] || fail "no Description"
  depends="$(field Depends)"
  echo "Depends: $depends"
  # Package names of Depends, without versions or alternatives' separators.
  names="$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/^ *//; s/ *$//; s/:.*$//' | sort -u)"
  for qt in libqt6core6 libqt6widgets6; do
    grep -qx "$qt" <<<"$names" || fail "Depends does not name $qt"
  done
  # Every library the program is linked to comes from a package that Depends names.
  while read -r lib; do
    path="$(ldd "$root/usr/bin/quelvaro" | awk -v l="$lib" '$1 == l { print $3 }')"
    [ -n "$path" ] || { fail "$lib does not resolve"; continue; }
    owners="$(owner_of "$path")" || { fail "no Debian package owns $path"; continue; }
    found=0
    while read -r owner; do
      grep -qx "$owner" <<<"$names" && found=1
    done <<<"$owners"
    [ "$found" -eq 1 ] || fail "$lib comes from $(tr '\n' ' ' <<<"$owners")which Depends does not name"
  done < <(readelf -d "$root/usr/bin/quelvaro" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  # The windows' font, in which every caption fits its control.
  grep -qx 'fonts-liberation2' <<<"$names" || fail "Depends does not name fonts-liberation2"
  grep -qw 'qt6-translations-l10n' <<<"$(field Recommends)" ||
    fail "Recommends does not name qt6-translations-l10n: '$(field Recommends)'"
  finish
  ;;

desktop_entry)
  need_package
  need_tool desktop-file-validate desktop-file-utils
  desktop="$root/usr/share/applications/$app_id.desktop"
  [ -f "$desktop" ] || { echo "FAIL: ${desktop#"$root"/} is missing" >&2; exit 1; }
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects ${desktop#"$root"/}"
  key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
  exec_line="$(key Exec)"
  program="${exec_line%% *}"
  [ "$program" = "quelvaro-escritorio" ] ||
    fail "Exec starts '$program', not the launcher quelvaro-escritorio (the data folder is its job)"
  [ -x "$root/usr/bin/$program" ] || fail "Exec's program usr/bin/$program is not in the package"
  icon="$(key Icon)"
  for size in 16 32; do
    [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] ||
      fail "Icon=$icon has no ${size}x${size} icon in the package"
  done
  [ -n "$(key Name)" ] && [ -n "$(key Comment)" ] || fail "Name or Comment is empty"
  grep -q '^Categories=\(.*;\)\?Office;' "$desktop" || fail "Categories does not hold Office"
  finish
  ;;

metainfo)
  need_package
  need_tool appstreamcli appstream
  metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
  [ -f "$metainfo" ] || { echo "FAIL: ${metainfo#"$root"/} is missing" >&2; exit 1; }
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects ${metainfo#"$root"/}"
  grep -q "<id>$app_id</id>" "$metainfo" || fail "the component's id is not $app_id"
  launchable="$(sed -n 's/.*<launchable type="desktop-id">\(.*\)<\/launchable>.*/\1/p' "$metainfo")"
  [ -n "$launchable" ] && [ -f "$root/usr/share/applications/$launchable" ] ||
    fail "the launchable desktop entry '$launchable' is not in the package"
  grep -q '<summary>[^<]' "$metainfo" || fail "no English summary"
  grep -q '<summary xml:lang="es">[^<]' "$metainfo" || fail "no Spanish summary"
  grep -q '<p xml:lang="es">' "$metainfo" || fail "no Spanish description"
  grep -q '<p>' "$metainfo" || fail "no English description"
  grep -q '<binary>quelvaro</binary>' "$metainfo" || fail "the metainfo does not provide the program quelvaro"
  finish
  ;;

launcher)
  need_package
  launcher="$root/usr/bin/quelvaro-escritorio"
  [ -x "$launcher" ] || { echo "FAIL: usr/bin/quelvaro-escritorio is missing" >&2; exit 1; }
  scratch="$work/launcher"
  rm -rf "$scratch"
  mkdir -p "$scratch/bin" "$scratch/elsewhere" "$scratch/links"
  cp "$launcher" "$scratch/bin/quelvaro-escritorio"
  # A stand-in for the program next to the launcher: it tells where and with what it started.
  cat >"$scratch/bin/quelvaro" <<'EOF'
#!/bin/sh
{ pwd -P; for a in "$@"; do printf '[%s]\n' "$a"; done; } >"$QUELVARO_TEST_REPORT"
EOF
  chmod +x "$scratch/bin/quelvaro"
  report="$scratch/report"
  export QUELVARO_TEST_REPORT="$report"

  # 1. First start, by name through PATH as the desktop entry does, from another folder.
  home="$scratch/casa de ana"
  mkdir -p "$home"
  (cd "$scratch/elsewhere" && HOME="$home" PATH="$scratch/bin:$PATH" quelvaro-escritorio uno "dos tres") ||
    fail "the launcher failed on a first start"
  [ -d "$home/Quelvaro" ] || fail "the data folder \$HOME/Quelvaro was not created"
  expected="$(cd "$home/Quelvaro" 2>/dev/null && pwd -P || echo "$home/Quelvaro")
[uno]
[dos tres]"
  [ -f "$report" ] && [ "$(cat "$report")" = "$expected" ] ||
    fail "the program did not start in \$HOME/Quelvaro with the arguments: got '$(cat "$report" 2>/dev/null)'"
  [ "$(ls -A "$home")" = "Quelvaro" ] || fail "the home folder holds more than Quelvaro: $(ls -A "$home" | tr '\n' ' ')"
  # A new data folder starts quietly: the five data files are there, empty.
  data_files="clientes.dat detalleventas.dat productos.dat proveedores.dat ventas.dat "
  [ "$(ls -A "$home/Quelvaro" 2>/dev/null | sort | tr '\n' ' ')" = "$data_files" ] ||
    fail "the new data folder holds '$(ls -A "$home/Quelvaro" 2>/dev/null | tr '\n' ' ')', not the five data files"
  for f in $data_files; do
    [ -f "$home/Quelvaro/$f" ] && [ ! -s "$home/Quelvaro/$f" ] || fail "$f of the new data folder is not an empty file"
  done
  [ -z "$(ls -A "$scratch/elsewhere")" ] || fail "the launcher left files in the folder it was started from"

  # 2. A later start keeps the data that are there, and makes no file in a folder that
  # exists: a data file gone missing is the program's to report.
  printf 'datos' >"$home/Quelvaro/clientes.dat"
  rm -f "$home/Quelvaro/productos.dat"
  rm -f "$report"
  (cd / && HOME="$home" "$scratch/bin/quelvaro-escritorio") || fail "the launcher failed on a second start"
  [ "$(cat "$home/Quelvaro/clientes.dat")" = "datos" ] || fail "a second start changed the data"
  [ ! -e "$home/Quelvaro/productos.dat" ] || fail "a second start made a data file in a folder that was there"
  [ "$(head -n 1 "$report" 2>/dev/null)" = "$(cd "$home/Quelvaro" && pwd -P)" ] || fail "a second start did not start in \$HOME/Quelvaro"

  # 3. Started through a symbolic link in another folder, it still finds the program beside it.
  ln -s "$scratch/bin/quelvaro-escritorio" "$scratch/links/quelvaro-escritorio"
  rm -f "$report"
  (HOME="$home" "$scratch/links/quelvaro-escritorio") || fail "the launcher failed through a symbolic link"
  [ -f "$report" ] || fail "through a symbolic link the launcher did not start the program beside it"

  # 4. Without HOME it refuses, and starts nothing.
  rm -f "$report"
  if (cd "$scratch/elsewhere" && env -u HOME "$scratch/bin/quelvaro-escritorio") 2>"$scratch/stderr"; then
    fail "the launcher started without HOME"
  fi
  [ ! -f "$report" ] || fail "the launcher started the program without HOME"
  [ -s "$scratch/stderr" ] || fail "the launcher said nothing when HOME was missing"

  # 5. When the data folder cannot be made (a file stands in its place), it stops.
  home2="$scratch/home2"
  mkdir -p "$home2"
  printf 'x' >"$home2/Quelvaro"
  rm -f "$report"
  if (HOME="$home2" "$scratch/bin/quelvaro-escritorio") 2>/dev/null; then
    fail "the launcher went on although \$HOME/Quelvaro is a file"
  fi
  [ ! -f "$report" ] || fail "the launcher started the program outside its data folder"
  finish
  ;;

lintian)
  need_package
  need_tool lintian lintian
  # Debian's own checks of the package: any error or warning fails.
  lintian --fail-on error,warning --tag-display-limit 0 "$(cat "$work/deb")" ||
    fail "lintian reports errors or warnings on the package"
  # The programs are built with Debian's hardening flags: not even an informational tag
  # about them (hardening-no-fortify-functions, hardening-no-bindnow, ...).
  hardening="$(lintian -I --tag-display-limit 0 "$(cat "$work/deb")" | grep -E '^[EWIPX]: [^:]+: hardening-' || true)"
  [ -z "$hardening" ] || fail "lintian -I reports hardening tags: $hardening"
  finish
  ;;

*)
  echo "unknown check: $check" >&2
  exit 2
  ;;
esac
