# What every target of the project is compiled with, as interface targets that each
# target links instead of flags set for the whole tree: code that must stay free of them
# (the stop shim preloaded into the plain program) simply does not link them.
#
#   quelvaro_warnings    -Wall -Wextra, for the project's own code
#   quelvaro_sanitizers  AddressSanitizer and UndefinedBehaviorSanitizer when
#                        QUELVARO_SANITIZE is on, with libFuzzer's coverage hooks too
#                        when QUELVARO_FUZZ is on; empty otherwise
#   quelvaro_options     both

option(QUELVARO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUELVARO_FUZZ "Build only the libFuzzer targets (clang; `make fuzz`)" OFF)

add_library(quelvaro_warnings INTERFACE)
target_compile_options(quelvaro_warnings INTERFACE -Wall -Wextra)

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
