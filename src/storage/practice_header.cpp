/*
 * Turns the bytes of a small text file into printable UTF-8 lines. ReadPracticeHeader resets the
 * result, reads the file with a size limit and hands its bytes to PracticeHeaderLines, which
 * settles the encoding before it splits.
 */
#include "storage/practice_header.h"

#include <cerrno>
#include <span>

#include "storage/cp1252.h"
#include "storage/whole_file.h"

namespace storage {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::vector<std::string> PracticeHeaderLines(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  std::string text(bytes);
  // The whole text is decoded one way or the other, never line by line, so a single invalid UTF-8
  // sequence sends all of it through Windows-1252.
  if (!IsUtf8(text)) text = Cp1252ToUtf8(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));

  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF counts as one line end: "a\r\n\r\nb" gives "a", "" and "b", without extra blank lines
    // between.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  while (!lines.empty() && IsBlank(lines.back())) lines.pop_back();
  return lines;
}

Status ReadPracticeHeader(FileSystem& fs, PracticeHeader* header) {
  *header = PracticeHeader();
  std::string bytes;
  bool too_long = false;
  Status status = ReadWholeFile(fs, kPracticeHeaderFile, kPracticeHeaderMostBytes, &bytes, &too_long);
  if (status.operation() == FileOperation::kOpen && status.error_code() == ENOENT) return Status::OK();
  if (!status.ok()) return status;
  if (too_long) return Status::IOError(kPracticeHeaderFile, FileOperation::kRead, EFBIG);
  header->present = true;
  header->lines = PracticeHeaderLines(bytes);
  return Status::OK();
}

}  // namespace storage
