# The resources of a Windows program (cmake/windows-program.rc.in): its application
# manifest, an icon when it has one, and its version information in Spanish: the
# project's version, and the program's own name and description.
#
#   quelvaro_windows_resources(<target> DESCRIPTION <text> MANIFEST <file> [ICON <file>])
#
# DESCRIPTION is written into the resource script as it is: a letter beyond ASCII as
# its Windows-1252 octal escape ("cl\\355nica").
function(quelvaro_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;MANIFEST;ICON" "")
  if(NOT arg_DESCRIPTION OR NOT arg_MANIFEST)
    message(FATAL_ERROR "quelvaro_windows_resources(${target}) needs a DESCRIPTION and a MANIFEST")
  endif()
  set(QUELVARO_RC_NAME "${target}")
  set(QUELVARO_RC_DESCRIPTION "${arg_DESCRIPTION}")
  set(QUELVARO_RC_MANIFEST "${arg_MANIFEST}")
  set(QUELVARO_RC_ICON "")
  if(arg_ICON)
    set(QUELVARO_RC_ICON "1 ICON \"${arg_ICON}\"")
  endif()
  set(_rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/windows-program.rc.in" "${_rc}" @ONLY)
  set_source_files_properties("${_rc}" PROPERTIES OBJECT_DEPENDS "${arg_MANIFEST};${arg_ICON}")
  target_sources(${target} PRIVATE "${_rc}")
endfunction()
