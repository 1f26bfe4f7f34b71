#pragma once
// What quelvaro-datos writes for its user: lines of UTF-8 text on standard output or
// standard error. On a Windows console they are written as UTF-16 (WriteConsoleW),
// which shows every letter whatever the console's code page (cmd.exe and PowerShell
// start with the OEM one, 850 in Spain), and leaves that code page as it was for the
// programs run after it. Anywhere else (a file or a pipe that the output is redirected
// to, and any terminal on Linux) they are UTF-8 bytes, each line ended as the system
// ends lines in text.

#include <string>

namespace data_tool {

enum class Stream { kOutput, kError };

void WriteLine(Stream stream, const std::string& text);

}  // namespace data_tool
