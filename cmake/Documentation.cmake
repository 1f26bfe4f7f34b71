# What a Debian system expects beside the program: the manual pages of the two commands
# (Spanish, like the program, in the default hierarchy, since they are the only ones),
# the changelog and the copyright notice. The pages and the changelog are compressed
# with gzip -9n: no name or time stamp inside, so the same sources give the same bytes.

include(GNUInstallDirs)

find_program(QUELVARO_GZIP NAMES gzip REQUIRED DOC "gzip, which compresses the manual pages and the changelog")

set(_quelvaro_doc_out "${CMAKE_BINARY_DIR}/doc")
set(_quelvaro_compressed "")

# Configures SOURCE (its @VARIABLES@) into the build tree as NAME, compresses it into
# NAME.gz and installs that in DESTINATION.
function(quelvaro_compressed_doc source name destination)
  configure_file("${source}" "${_quelvaro_doc_out}/${name}" @ONLY)
  set(_gz "${_quelvaro_doc_out}/gz/${name}.gz")
  add_custom_command(
    OUTPUT "${_gz}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_quelvaro_doc_out}/gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${_quelvaro_doc_out}/${name}" "${_quelvaro_doc_out}/gz/${name}"
    COMMAND "${QUELVARO_GZIP}" -9nf "${_quelvaro_doc_out}/gz/${name}"
    DEPENDS "${_quelvaro_doc_out}/${name}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  install(FILES "${_gz}" DESTINATION "${destination}")
  set(_quelvaro_compressed ${_quelvaro_compressed} "${_gz}" PARENT_SCOPE)
endfunction()

foreach(_command quelvaro quelvaro-escritorio quelvaro-datos)
  quelvaro_compressed_doc("${PROJECT_SOURCE_DIR}/data/man/${_command}.1.in" "${_command}.1"
                          "${CMAKE_INSTALL_MANDIR}/man1")
endforeach()
quelvaro_compressed_doc("${PROJECT_SOURCE_DIR}/data/changelog.in" "changelog" "${CMAKE_INSTALL_DOCDIR}")
add_custom_target(quelvaro_docs ALL DEPENDS ${_quelvaro_compressed})

# The windows' font is built into the program (src/ui/CMakeLists.txt): its paragraph of
# the font package's copyright file, licence text included, goes into the program's.
file(READ "${QUELVARO_FONT_COPYRIGHT}" _font_copyright)
if(NOT _font_copyright MATCHES "\nFiles: [*]\n([^\n]+\n)*")
  message(FATAL_ERROR "${QUELVARO_FONT_COPYRIGHT} has no paragraph \"Files: *\".")
endif()
string(STRIP "${CMAKE_MATCH_0}" QUELVARO_FONT_NOTICE)
get_filename_component(_font_name "${QUELVARO_FONT_FILE}" NAME)
string(REPLACE "Files: *" "Files: ${_font_name}\nComment: Liberation Sans, built into the program (usr/bin/quelvaro) as a Qt resource."
       QUELVARO_FONT_NOTICE "${QUELVARO_FONT_NOTICE}")
configure_file("${PROJECT_SOURCE_DIR}/data/copyright.in" "${_quelvaro_doc_out}/copyright" @ONLY)
install(FILES "${_quelvaro_doc_out}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
