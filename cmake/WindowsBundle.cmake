# The program for Windows as one folder that a user copies to a Windows computer, and
# the same folder as a zip: quelvaro.exe, the Qt DLLs it loads (Qt6PrintSupport.dll holds
# the Windows printing itself: Qt 6 has no print plugin on Windows), Qt's Windows platform
# plugin (no style plugin: the program's style, Fusion, is inside Qt6Widgets.dll, see
# src/ui/application_style.h), the compiler's runtime DLLs (Qt's DLLs need them too), Qt's
# Spanish strings and a qt.conf that points Qt at them beside the program; with the
# server mode, libpq.dll (cmake/Libpq.cmake) and quelvaro-datos.exe too; a LEEME.txt for
# the zip's user, and the notices of everything in the folder (LICENCIAS.txt and
# licencias\, cmake/WindowsNotices.cmake).
#   cmake --build <folder> --target windows_bundle      (make windows)

# A build folder keeps the Qt of its first configuring: CMake reads the toolchain file of
# its first run again each time, whatever CMAKE_TOOLCHAIN_FILE says later. Where
# tools/windows/build-qt.sh now gives another Qt (other options), the folder would go on
# with the old one and make another folder than a new build of the same tree.
if(CMAKE_TOOLCHAIN_FILE MATCHES "/qt\\.toolchain\\.cmake$")
  get_filename_component(_qt_given "${CMAKE_TOOLCHAIN_FILE}" DIRECTORY)
  file(REAL_PATH "${_qt_given}" _qt_given)
  file(REAL_PATH "${Qt6_DIR}" _qt_used)
  if(NOT _qt_used STREQUAL _qt_given)
    message(FATAL_ERROR "${CMAKE_BINARY_DIR} builds with the Qt of ${_qt_used}, not with the one it is given now "
                        "(${_qt_given}): remove the folder and configure it again (make windows does).")
  endif()
endif()

set(QUELVARO_BUNDLE_NAME "quelvaro-${PROJECT_VERSION}-windows")
set(_bundle "${CMAKE_BINARY_DIR}/${QUELVARO_BUNDLE_NAME}")

set(_runtime_dlls "")
set(_runtime_names "")
foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${_dll}
                  OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    message(FATAL_ERROR "The compiler's runtime ${_dll} was not found (${CMAKE_CXX_COMPILER}).")
  endif()
  list(APPEND _runtime_dlls "${_path}")
  list(APPEND _runtime_names "${_dll}")
endforeach()

set(QUELVARO_QT_SPANISH "/usr/share/qt6/translations/qtbase_es.qm"
    CACHE FILEPATH "Qt's own Spanish strings (Debian: qt6-translations-l10n)")
if(NOT EXISTS "${QUELVARO_QT_SPANISH}")
  message(FATAL_ERROR "${QUELVARO_QT_SPANISH} is missing: install qt6-translations-l10n.")
endif()

set(_stripped "")
foreach(_file quelvaro.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll Qt6PrintSupport.dll ${_runtime_names}
              plugins/platforms/qwindows.dll)
  list(APPEND _stripped "${_bundle}/${_file}")
endforeach()

# The server mode's libpq.dll, and quelvaro-datos.exe, which sets up a server and moves a
# folder's data in and out of it.
set(_server_files "")
set(_server_targets "")
if(QUELVARO_WITH_SERVER)
  set(_server_files $<TARGET_FILE:quelvaro_libpq> $<TARGET_FILE:quelvaro-datos>)
  set(_server_targets quelvaro-datos)
  list(APPEND _stripped "${_bundle}/libpq.dll" "${_bundle}/quelvaro-datos.exe")
endif()

# The notices' sources: Debian's copyright files of the packages that the folder's
# files come from (the sources of this Qt and libpq are Debian's own, see
# tools/windows/), each with every licence text it holds or names.
set(QUELVARO_NOTICE_QT "/usr/share/doc/libqt6core6/copyright"
    CACHE FILEPATH "Copyright notice of Debian's qt6-base source, of which Qt for Windows is built")
set(QUELVARO_NOTICE_GCC "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright"
    CACHE FILEPATH "Copyright notice of the MinGW-w64 GCC runtime (libgcc, libstdc++)")
set(QUELVARO_NOTICE_MINGW "/usr/share/doc/mingw-w64-x86-64-dev/copyright"
    CACHE FILEPATH "Copyright notice of the MinGW-w64 runtime (start-up code, winpthreads)")
set(QUELVARO_NOTICE_LIBPQ "/usr/share/doc/libpq5/copyright"
    CACHE FILEPATH "Copyright notice of PostgreSQL's libpq, shipped when libpq.dll is in the folder")

# What the folder's last steps stamp with a time is the commit's date, SOURCE_DATE_EPOCH
# (tools/with-source-date-epoch.sh), so that every build of one commit makes the same
# folder, zip and installer, byte for byte.
set(_with_commit_date "${PROJECT_SOURCE_DIR}/tools/with-source-date-epoch.sh")
# Debian's Python, whose zlib every machine of the same release shares.
find_program(QUELVARO_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH DOC "Debian's Python 3, which makes the Windows zip")
if(NOT QUELVARO_PYTHON)
  message(FATAL_ERROR "/usr/bin/python3 is missing: install python3 (make deps).")
endif()

# Without it Qt looks for its plugins and translations where it was built.
file(WRITE "${CMAKE_BINARY_DIR}/qt.conf" "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")

add_custom_target(windows_bundle
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_bundle}" "${_bundle}.zip"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${_bundle}/plugins/platforms"
          "${_bundle}/translations"
  COMMAND "${CMAKE_COMMAND}" -E copy $<TARGET_FILE:quelvaro> $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui>
          $<TARGET_FILE:Qt6::Widgets> $<TARGET_FILE:Qt6::Network> $<TARGET_FILE:Qt6::PrintSupport> ${_runtime_dlls}
          ${_server_files} "${CMAKE_BINARY_DIR}/qt.conf"
          "${_bundle}"
  COMMAND "${CMAKE_COMMAND}" -E copy $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> "${_bundle}/plugins/platforms"
  COMMAND "${CMAKE_COMMAND}" -E copy "${QUELVARO_QT_SPANISH}" "${_bundle}/translations"
  COMMAND "${CMAKE_COMMAND}" -DBUNDLE=${_bundle} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DPROJECT_VERSION=${PROJECT_VERSION} -DQT_VERSION=${Qt6_VERSION}
          -DNOTICE_QT=${QUELVARO_NOTICE_QT} -DNOTICE_GCC=${QUELVARO_NOTICE_GCC}
          -DNOTICE_MINGW=${QUELVARO_NOTICE_MINGW} -DNOTICE_FONT=${QUELVARO_FONT_COPYRIGHT}
          -DNOTICE_LIBPQ=${QUELVARO_NOTICE_LIBPQ} -P "${PROJECT_SOURCE_DIR}/cmake/WindowsNotices.cmake"
  # Debug symbols are no use on the front desk and triple the download. strip stamps
  # each PE file's header with SOURCE_DATE_EPOCH, or else with the time.
  COMMAND "${_with_commit_date}" "${CMAKE_STRIP}" --strip-unneeded ${_stripped}
  # Sorted, with the commit's time and fixed modes: not the file system's order, times
  # and owners, as `cmake -E tar` would have them.
  COMMAND "${_with_commit_date}" "${QUELVARO_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/windows/zip-folder.py"
          "${_bundle}" "${_bundle}.zip"
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
  DEPENDS quelvaro ${_server_targets}
  COMMENT "The Windows folder ${_bundle} and ${_bundle}.zip"
  VERBATIM)

include(cmake/WindowsInstaller.cmake)
