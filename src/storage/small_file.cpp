/*
 * Copies a named file's start, up to a limit, into a string, closing the file even when a read
 * failed.
 */
#include "storage/small_file.h"

#include <algorithm>
#include <memory>
#include <span>

#include "storage/closing.h"

namespace storage {

Status ReadSmallFile(FileSystem& fs, const std::string& name, int64_t limit, std::string* text) {
  text->clear();
  std::unique_ptr<File> file;
  Status status = fs.Open(name, OpenMode::kReadOnly, &file);
  if (!status.ok()) return status;
  int64_t length = 0;
  status = file->Length(&length);
  if (status.ok()) {
    // A length of 250 under a limit of 100 gives 100; a negative limit would cross std::clamp's
    // bounds.
    text->resize(static_cast<size_t>(std::clamp<int64_t>(length, 0, limit)));
    size_t got = 0;
    status = file->ReadAt(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(text->data()), text->size()), &got);
    text->resize(got);
  }
  return CloseKeepingFirstError(*file, std::move(status));
}

}  // namespace storage
