# What every target of the project is compiled with, as interface targets that each
# target links instead of flags set for the whole tree: code that must stay free of them
# (the stop shim preloaded into the plain program) simply does not link them.
#
#   quelvaro_warnings    -Wall -Wextra -Wshadow, for the project's own code
#   quelvaro_sanitizers  AddressSanitizer and UndefinedBehaviorSanitizer when
#                        QUELVARO_SANITIZE is on, with libFuzzer's coverage hooks too
#                        when QUELVARO_FUZZ is on; empty otherwise
#   quelvaro_hardening   Debian's hardening flags, in an optimised Linux build
#   quelvaro_options     all three

option(QUELVARO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUELVARO_FUZZ "Build only the libFuzzer targets (clang; `make fuzz`)" OFF)

add_library(quelvaro_warnings INTERFACE)
target_compile_options(quelvaro_warnings INTERFACE -Wall -Wextra -Wshadow)

add_library(quelvaro_sanitizers INTERFACE)
if(QUELVARO_FUZZ)
  # The libraries under test carry libFuzzer's coverage hooks; the targets link its main.
  target_compile_options(quelvaro_sanitizers INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quelvaro_sanitizers INTERFACE -fsanitize=address,undefined)
elseif(QUELVARO_SANITIZE)
  target_compile_options(quelvaro_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quelvaro_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

add_library(quelvaro_options INTERFACE)
target_link_libraries(quelvaro_options INTERFACE quelvaro_warnings quelvaro_sanitizers)

# Windows without Qt: nothing shares the compiler's runtime, so each program carries its
# own and starts without libgcc's or libstdc++'s DLL beside it.
if(WIN32 AND NOT QUELVARO_WITH_QT)
  target_link_options(quelvaro_options INTERFACE -static)
endif()

# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature
# (fortified functions, the stack protector, RELRO and immediate binding), for the project's
# code in an optimised Linux build: the plain build, whose programs the Debian package
# ships. Not for the sanitized or fuzzing builds (fortify needs optimisation and the
# sanitizers check more) nor for Windows. The build type's own -g and -O stay.
add_library(quelvaro_hardening INTERFACE)
target_link_libraries(quelvaro_options INTERFACE quelvaro_hardening)
if(NOT WIN32 AND NOT QUELVARO_SANITIZE AND NOT QUELVARO_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
  find_program(QUELVARO_DPKG_BUILDFLAGS NAMES dpkg-buildflags DOC "Debian's build flags (package dpkg-dev)")
  if(NOT QUELVARO_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags is missing: install dpkg-dev (`make deps`).")
  endif()
  foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            "${QUELVARO_DPKG_BUILDFLAGS}" --get ${_kind}
                    OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    list(FILTER _flags EXCLUDE REGEX "^-g$|^-O[0-9sgz]*$|^-ffile-prefix-map=")
    set(QUELVARO_HARDENING_${_kind} ${_flags})
  endforeach()
  target_compile_options(quelvaro_hardening INTERFACE ${QUELVARO_HARDENING_CPPFLAGS} ${QUELVARO_HARDENING_CXXFLAGS})
  target_link_options(quelvaro_hardening INTERFACE ${QUELVARO_HARDENING_LDFLAGS})
endif()
