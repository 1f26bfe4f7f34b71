# The installer of the Windows folder (data/windows/quelvaro.nsi), made by NSIS's makensis
# (Debian: nsis), which runs on Linux:
#   cmake --build <folder> --target windows_installer      (make windows-installer)
# It leaves quelvaro-<version>-instalador.exe beside the folder and its zip.

find_program(QUELVARO_MAKENSIS NAMES makensis DOC "NSIS's makensis, which makes the Windows installer")
set(QUELVARO_INSTALLER "${CMAKE_BINARY_DIR}/quelvaro-${PROJECT_VERSION}-instalador.exe")
set(_bundle_nsh "${CMAKE_BINARY_DIR}/installer/bundle.nsh")

# For the upgrade test of make test-windows-gui, an installer of an older version (0.9.0)
# of the same folder with one file more, which the newer one must remove.
set(QUELVARO_OLDER_INSTALLER "${CMAKE_BINARY_DIR}/test-installer/quelvaro-0.9.0-instalador.exe")
set(_older "${CMAKE_BINARY_DIR}/test-installer/quelvaro-0.9.0-windows")

if(QUELVARO_MAKENSIS)
  add_custom_target(windows_older_installer
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_older}"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${_bundle}" "${_older}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${_older}/solo-0.9.0.txt"
    COMMAND "${CMAKE_COMMAND}" -DBUNDLE=${_older} -DOUTPUT=${_older}.nsh
            -P "${PROJECT_SOURCE_DIR}/cmake/WindowsInstallerFiles.cmake"
    COMMAND "${QUELVARO_MAKENSIS}" -V2 -INPUTCHARSET UTF8 -DVERSION=0.9.0
            -DBUNDLE_NSH=${_older}.nsh -DICON=${CMAKE_BINARY_DIR}/src/app/quelvaro.ico
            -DOUTFILE=${QUELVARO_OLDER_INSTALLER} "${PROJECT_SOURCE_DIR}/data/windows/quelvaro.nsi"
    DEPENDS windows_bundle
    COMMENT "An installer of an older version, for the upgrade test: ${QUELVARO_OLDER_INSTALLER}"
    VERBATIM)
  add_custom_target(windows_installer
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/installer"
    COMMAND "${CMAKE_COMMAND}" -DBUNDLE=${_bundle} -DOUTPUT=${_bundle_nsh}
            -P "${PROJECT_SOURCE_DIR}/cmake/WindowsInstallerFiles.cmake"
    COMMAND "${QUELVARO_MAKENSIS}" -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
            -DBUNDLE_NSH=${_bundle_nsh} -DICON=${CMAKE_BINARY_DIR}/src/app/quelvaro.ico
            -DOUTFILE=${QUELVARO_INSTALLER} "${PROJECT_SOURCE_DIR}/data/windows/quelvaro.nsi"
    DEPENDS windows_bundle
    COMMENT "The Windows installer ${QUELVARO_INSTALLER}"
    VERBATIM)
else()
  add_custom_target(windows_installer
    COMMAND "${CMAKE_COMMAND}" -E echo "makensis is missing: install nsis (make deps)."
    COMMAND "${CMAKE_COMMAND}" -E false
    VERBATIM)
endif()
