# The notices of the Windows folder, run once its files are in place (cmake -P, from
# cmake/WindowsBundle.cmake): LEEME.txt, LICENCIAS.txt (the project's own notice and an
# index) and, under licencias\, the copyright notice and licence of every component
# that ships in the folder, as Debian gathers them for the sources they were built from,
# with the common licences those files refer to. Every program and DLL of the folder must
# belong to a component here: a file that none claims (a new DLL) stops the build, so
# that nothing ships without its notice. libpq.dll (the server mode) brings in
# PostgreSQL's notice when it is there.
#
#   -DBUNDLE=<folder> -DSOURCE_DIR=<checkout> -DPROJECT_VERSION=<x.y.z> -DQT_VERSION=<v>
#   -DNOTICE_QT=... -DNOTICE_GCC=... -DNOTICE_MINGW=... -DNOTICE_FONT=... -DNOTICE_LIBPQ=...

cmake_minimum_required(VERSION 3.25)

foreach(_var BUNDLE SOURCE_DIR PROJECT_VERSION QT_VERSION NOTICE_QT NOTICE_GCC NOTICE_MINGW NOTICE_FONT NOTICE_LIBPQ)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "WindowsNotices.cmake needs -D${_var}=...")
  endif()
endforeach()

# One component: its name in the index, the file under licencias\ (empty: the project's
# own notice, in LICENCIAS.txt), its notice's source and the folder's files it covers (a
# regular expression on the path inside the folder, with /).
set(_components quelvaro font qt gcc mingw libpq)
set(_quelvaro_name "Quelvaro (quelvaro.exe y, con el modo servidor, quelvaro-datos.exe)")
set(_quelvaro_file "")
set(_quelvaro_files "^quelvaro(-datos)?\\.exe$")
set(_font_name "Liberation Sans, la fuente de las ventanas, dentro de quelvaro.exe (SIL Open Font License 1.1)")
set(_font_file "Liberation-Sans.txt")
set(_font_notice "${NOTICE_FONT}")
set(_font_files "^$")  # inside quelvaro.exe: always shipped
set(_qt_name "Qt ${QT_VERSION} (LGPL 3) y lo que sus bibliotecas llevan dentro: FreeType, HarfBuzz, PCRE2, libpng, zlib, double-conversion, md4c y otros")
set(_qt_file "Qt.txt")
set(_qt_notice "${NOTICE_QT}")
set(_qt_files "^Qt6[A-Za-z]+\\.dll$|^plugins/.+\\.dll$|^translations/qtbase_[a-z_]+\\.qm$")
set(_gcc_name "La biblioteca de ejecución de GCC: libgcc y libstdc++ (GPL 3 con la GCC Runtime Library Exception)")
set(_gcc_file "GCC.txt")
set(_gcc_notice "${NOTICE_GCC}")
set(_gcc_files "^libgcc_s_seh-1\\.dll$|^libstdc\\+\\+-6\\.dll$")
set(_mingw_name "MinGW-w64: el arranque de cada programa y winpthreads (libwinpthread-1.dll)")
set(_mingw_file "MinGW-w64.txt")
set(_mingw_notice "${NOTICE_MINGW}")
set(_mingw_files "^libwinpthread-1\\.dll$")
set(_libpq_name "libpq, la biblioteca cliente de PostgreSQL (PostgreSQL License)")
set(_libpq_file "PostgreSQL.txt")
set(_libpq_notice "${NOTICE_LIBPQ}")
set(_libpq_files "^libpq\\.dll$")

# Which components ship: the font, the project and MinGW-w64's start-up code always;
# the others when one of their files is in the folder.
set(_shipped quelvaro font mingw)
file(GLOB_RECURSE _binaries RELATIVE "${BUNDLE}" "${BUNDLE}/*.exe" "${BUNDLE}/*.dll" "${BUNDLE}/*.qm")
list(SORT _binaries)
foreach(_binary IN LISTS _binaries)
  set(_owner "")
  foreach(_c IN LISTS _components)
    if(_binary MATCHES "${_${_c}_files}")
      set(_owner ${_c})
      break()
    endif()
  endforeach()
  if(NOT _owner)
    message(FATAL_ERROR "${_binary} in the Windows folder has no licence notice: add its component to "
                        "cmake/WindowsNotices.cmake.")
  endif()
  list(APPEND _shipped ${_owner})
  list(APPEND _${_owner}_shipped "${_binary}")
endforeach()
list(REMOVE_DUPLICATES _shipped)

# Text for Notepad: CRLF line ends.
function(write_windows_text path text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${path}" "${text}")
endfunction()

file(REMOVE_RECURSE "${BUNDLE}/licencias")
set(_index "")
set(_common "")
foreach(_c IN LISTS _components)
  if(NOT _c IN_LIST _shipped)
    continue()
  endif()
  string(APPEND _index "- ${_${_c}_name}\n")
  if(_${_c}_shipped)
    list(JOIN _${_c}_shipped ", " _list)
    string(REPLACE "/" "\\" _list "${_list}")
    string(APPEND _index "  Archivos: ${_list}\n")
  endif()
  if(_${_c}_file)
    if(NOT EXISTS "${_${_c}_notice}")
      message(FATAL_ERROR "The notice of ${_c}, ${_${_c}_notice}, is missing.")
    endif()
    file(READ "${_${_c}_notice}" _text)
    write_windows_text("${BUNDLE}/licencias/${_${_c}_file}" "${_text}")
    string(APPEND _index "  Aviso y licencia: licencias\\${_${_c}_file}\n")
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" _refs "${_text}")
    list(APPEND _common ${_refs})
  endif()
  string(APPEND _index "\n")
endforeach()

# The common licences named, under their own names (GPL is a link to the newest GPL).
list(REMOVE_DUPLICATES _common)
foreach(_ref IN LISTS _common)
  get_filename_component(_name "${_ref}" NAME)
  if(NOT EXISTS "${_ref}")
    message(FATAL_ERROR "A notice refers to ${_ref}, which is missing (package base-files).")
  endif()
  file(READ "${_ref}" _text)
  write_windows_text("${BUNDLE}/licencias/comunes/${_name}.txt" "${_text}")
endforeach()

set(QUELVARO_NOTICE_INDEX "${_index}")
set(QUELVARO_QT_VERSION "${QT_VERSION}")
string(STRIP "${QUELVARO_NOTICE_INDEX}" QUELVARO_NOTICE_INDEX)
foreach(_text LEEME LICENCIAS)
  configure_file("${SOURCE_DIR}/data/windows/${_text}.txt.in" "${BUNDLE}/${_text}.txt.lf" @ONLY)
  file(READ "${BUNDLE}/${_text}.txt.lf" _content)
  file(REMOVE "${BUNDLE}/${_text}.txt.lf")
  write_windows_text("${BUNDLE}/${_text}.txt" "${_content}")
endforeach()
