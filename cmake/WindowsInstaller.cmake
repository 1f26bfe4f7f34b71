# The installer of the Windows folder (data/windows/quelvaro.nsi), made by NSIS's makensis
# (Debian: nsis), which runs on Linux:
#   cmake --build <folder> --target windows_installer      (make windows-installer)
# It leaves quelvaro-<version>-instalador.exe beside the folder and its zip.

find_program(QUELVARO_MAKENSIS NAMES makensis DOC "NSIS's makensis, which makes the Windows installer")
set(QUELVARO_INSTALLER "${CMAKE_BINARY_DIR}/quelvaro-${PROJECT_VERSION}-instalador.exe")
set(_bundle_nsh "${CMAKE_BINARY_DIR}/installer/bundle.nsh")

if(QUELVARO_MAKENSIS)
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
