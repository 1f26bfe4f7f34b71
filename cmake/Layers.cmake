# Each library of src/ shows its users its own headers and nothing else, so that a layer
# cannot include one above it. Its folder appears under its own name in an include root
# of its own in the build tree (a symbolic link to the folder in src/), and that root is
# the library's only include directory: its code reaches its own headers and those of
# the libraries it links, spelled as ever ("storage/status.h"); an include of a layer it
# does not link is not found.
#   quelvaro_library_headers(<target>)  for the library of the current folder
function(quelvaro_library_headers target)
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(root "${CMAKE_BINARY_DIR}/include/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
