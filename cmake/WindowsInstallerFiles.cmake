# The Windows folder's files as NSIS sees them (cmake -P, from cmake/WindowsInstaller.cmake):
# one include file with the folder's size and two macros, InstallFiles (every file of the
# folder, each into its place under $INSTDIR) and UninstallFiles (each of those files
# removed, then their folders, deepest first, each only if it is then empty). The
# uninstaller so removes what the installer put and nothing else: data files that a
# user kept beside the program stay, and so does the folder that holds them.
#
#   -DBUNDLE=<folder> -DOUTPUT=<file.nsh>

cmake_minimum_required(VERSION 3.25)

foreach(_var BUNDLE OUTPUT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "WindowsInstallerFiles.cmake needs -D${_var}=...")
  endif()
endforeach()

file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${BUNDLE}" "${BUNDLE}/*")
list(SORT _files)
if(NOT _files)
  message(FATAL_ERROR "The Windows folder ${BUNDLE} is empty.")
endif()

set(_install "")
set(_uninstall "")
set(_folders "")
set(_bytes 0)
set(_current "-")
foreach(_file IN LISTS _files)
  if(_file MATCHES "[\"$`]")
    message(FATAL_ERROR "The file name ${_file} would need quoting in NSIS.")
  endif()
  get_filename_component(_folder "${_file}" DIRECTORY)
  string(REPLACE "/" "\\" _windows "${_file}")
  if(NOT _folder STREQUAL _current)
    string(REPLACE "/" "\\" _windows_folder "${_folder}")
    if(_folder STREQUAL "")
      string(APPEND _install "  SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND _install "  SetOutPath \"$INSTDIR\\${_windows_folder}\"\n")
      # Every folder on the way, so that each is removed once it is empty.
      set(_up "${_folder}")
      while(NOT _up STREQUAL "")
        list(APPEND _folders "${_up}")
        get_filename_component(_up "${_up}" DIRECTORY)
      endwhile()
    endif()
    set(_current "${_folder}")
  endif()
  string(APPEND _install "  File \"${BUNDLE}/${_file}\"\n")
  string(APPEND _uninstall "  Delete \"$INSTDIR\\${_windows}\"\n")
  file(SIZE "${BUNDLE}/${_file}" _size)
  math(EXPR _bytes "${_bytes} + ${_size}")
endforeach()

# Deepest first: a longer path sorts after its parent, so the reversed order has it first.
list(REMOVE_DUPLICATES _folders)
list(SORT _folders)
list(REVERSE _folders)
foreach(_folder IN LISTS _folders)
  string(REPLACE "/" "\\" _windows_folder "${_folder}")
  string(APPEND _uninstall "  RMDir \"$INSTDIR\\${_windows_folder}\"\n")
endforeach()

math(EXPR _kilobytes "(${_bytes} + 1023) / 1024")
file(WRITE "${OUTPUT}" "; Made by cmake/WindowsInstallerFiles.cmake from ${BUNDLE}\n"
  "!define BUNDLE_SIZE_KB ${_kilobytes}\n\n"
  "!macro InstallFiles\n${_install}!macroend\n\n"
  "!macro UninstallFiles\n${_uninstall}!macroend\n")
