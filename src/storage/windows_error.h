#pragma once
// Windows reports failures with its own codes (GetLastError); the rest of the program
// speaks errno codes, so that every failure has one reason on both systems (its Spanish
// words are in src/messages).

#include <cstdint>

namespace storage {

// The errno code for a Windows error code; a code with no errno counterpart comes back
// as kWindowsErrorBase + the code, and its reason then names the Windows code itself.
int ErrorCodeFromWindows(uint32_t windows_error);

}  // namespace storage
