#pragma once
// The practice's own header on printed pages and PDFs (its name, address, tax number,
// phone): a plain text file in the data folder that the practice writes itself, printed
// line by line as it stands. A desk on a server has it in its own folder too.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"
#include "storage/status.h"

namespace storage {

inline constexpr char kPracticeHeaderFile[] = "quelvaro.encabezado";
// A header is a few lines; a larger file is refused rather than printed in part.
inline constexpr int64_t kPracticeHeaderMostBytes = 16 * 1024;

struct PracticeHeader {
  bool present = false;            // the file is there (it may hold no line)
  std::vector<std::string> lines;  // UTF-8, each as it stands
};

// Reads kPracticeHeaderFile of the data folder. A missing file is no failure: the header
// is then not present. A file that cannot be read, or is larger than
// kPracticeHeaderMostBytes (EFBIG), is a failure that names it.
Status ReadPracticeHeader(FileSystem& fs, PracticeHeader* header);

// The lines of a header file's bytes: UTF-8 after a byte order mark, if any (Notepad's
// "UTF-8 con BOM"); a file that is not UTF-8 is read as Windows-1252 (Notepad's "ANSI" on
// a Spanish Windows). Lines end with LF, CR LF or CR; blank lines at the end are
// dropped, every other line is kept as it stands, spaces and blank lines included.
std::vector<std::string> PracticeHeaderLines(std::string_view bytes);

}  // namespace storage
