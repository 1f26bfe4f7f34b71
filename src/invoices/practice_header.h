#pragma once
// The practice's own header on every printed page: its name, address, tax number and
// telephone, as the practice writes them, one to a line, in the plain text file
// "quelvaro.encabezado" of the data folder (UTF-8; Notepad's byte order mark is
// skipped). Each line is printed as it stands; without the file there is no header.

#include <string>
#include <vector>

#include "storage/file_system.h"
#include "storage/status.h"

namespace invoices {

inline constexpr const char* kHeaderFile = "quelvaro.encabezado";
// A header is a few lines: a larger file is refused (EFBIG) rather than printed.
inline constexpr int64_t kMostHeaderBytes = 16 * 1024;

// The lines of the file, without their line ends and without an empty line after the
// last line end. *exists is false, and nothing is read, when there is no such file. A
// file that is not UTF-8 (saved as "ANSI") is read as Windows-1252, the files' code page.
storage::Status ReadPracticeHeader(storage::FileSystem& fs, std::vector<std::string>* lines, bool* exists);

}  // namespace invoices
