/*
 * Reads a file's start into a string or byte vector through one shared reader; the overloads by
 * name open and close the file around it, while the one for an open file leaves closing to its
 * caller.
 */
#include "storage/whole_file.h"

#include <algorithm>
#include <memory>
#include <span>

#include "storage/closing.h"

namespace storage {
namespace {

template <typename Bytes>
Status ReadOpen(File& file, int64_t most_bytes, Bytes* bytes, bool* too_long) {
  bytes->clear();
  *too_long = false;
  int64_t length = 0;
  Status status = file.Length(&length);
  if (!status.ok()) return status;
  *too_long = length > most_bytes;
  // With most_bytes 100, a length of 250 makes room for 100; most_bytes must not be negative, as
  // std::clamp needs ordered bounds.
  bytes->resize(static_cast<size_t>(std::clamp<int64_t>(length, 0, most_bytes)));
  size_t got = 0;
  status = file.ReadAt(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes->data()), bytes->size()), &got);
  // When fewer bytes came than Length promised, this drops the zeros left after them.
  bytes->resize(got);
  return status;
}

template <typename Bytes>
Status Read(FileSystem& fs, const std::string& name, int64_t most_bytes, Bytes* bytes, bool* too_long) {
  // Cleared here as well, because a failed Open returns before ReadOpen can do it.
  bytes->clear();
  *too_long = false;
  std::unique_ptr<File> file;
  Status status = fs.Open(name, OpenMode::kReadOnly, &file);
  if (!status.ok()) return status;
  status = ReadOpen(*file, most_bytes, bytes, too_long);
  return CloseKeepingFirstError(*file, std::move(status));
}

}  // namespace

Status ReadWholeFile(FileSystem& fs, const std::string& name, int64_t most_bytes, std::string* bytes, bool* too_long) {
  return Read(fs, name, most_bytes, bytes, too_long);
}

Status ReadWholeFile(FileSystem& fs, const std::string& name, int64_t most_bytes, std::vector<uint8_t>* bytes,
                     bool* too_long) {
  return Read(fs, name, most_bytes, bytes, too_long);
}

Status ReadWholeFile(File& file, int64_t most_bytes, std::vector<uint8_t>* bytes, bool* too_long) {
  return ReadOpen(file, most_bytes, bytes, too_long);
}

}  // namespace storage
