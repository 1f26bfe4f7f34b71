/*
 * Reads the practice's header file whole into memory and splits it into lines of UTF-8 text,
 * converting from Windows-1252 when IsUtf8 refuses the bytes. An absent file gives an OK status
 * with *exists false, so a caller must look at both.
 */
#include "invoices/practice_header.h"

#include <cerrno>
#include <memory>

#include "storage/closing.h"
#include "storage/cp1252.h"

namespace invoices {
namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    size_t more = 0;
    // The smallest code that needs this many bytes, used below to refuse overlong forms. The bytes
    // C3 B1 give 3, then 3 * 64 + 0x31 = 0xF1, which is not below 0x80 and is accepted.
    uint32_t least = 0;
    uint32_t code = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      more = 1;
      least = 0x80;
      code = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      more = 2;
      least = 0x800;
      code = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      more = 3;
      least = 0x10000;
      code = b & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end is refused: "año" in Windows-1252 has F1 at index 1, which
    // asks for three more bytes where one is left.
    if (i + more >= bytes.size()) return false;
    for (size_t k = 1; k <= more; ++k) {
      const auto c = static_cast<uint8_t>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = (code << 6) | (c & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

storage::Status ReadPracticeHeader(storage::FileSystem& fs, std::vector<std::string>* lines, bool* exists) {
  lines->clear();
  storage::Status status = fs.Exists(kHeaderFile, exists);
  if (!status.ok() || !*exists) return status;
  std::unique_ptr<storage::File> file;
  status = fs.Open(kHeaderFile, storage::OpenMode::kReadOnly, &file);
  if (!status.ok()) return status;
  int64_t length = 0;
  status = file->Length(&length);
  // Tested before the buffer is made, so that its size stays within kMostHeaderBytes.
  if (status.ok() && length > kMostHeaderBytes) status = storage::Status::IOError(kHeaderFile, storage::FileOperation::kRead, EFBIG);
  std::string text(static_cast<size_t>(status.ok() ? length : 0), '\0');
  size_t got = 0;
  if (status.ok() && !text.empty()) {
    status = file->ReadAt(0, {reinterpret_cast<uint8_t*>(text.data()), text.size()}, &got);
  }
  status = storage::CloseKeepingFirstError(*file, std::move(status));
  if (!status.ok()) return status;
  text.resize(got);
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  if (!IsUtf8(text)) text = storage::Cp1252ToUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  size_t start = 0;
  // "A\r\n\r\nB\n" gives "A", an empty line and "B": blank lines inside are kept, and the last
  // line end starts no new line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(std::move(line));
    start = end + 1;
  }
  return status;
}

}  // namespace invoices
