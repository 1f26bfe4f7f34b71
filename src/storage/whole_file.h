#pragma once
// A file that the user names (an export, say), written whole or not at all. Its bytes go
// to a temporary file beside it, made new by this writer (never one that is there, nor
// through a link), which is flushed and then renamed over the name in one step: until
// Commit has succeeded, a file that had the name stays as it was, and a writer dropped
// before that removes its temporary file.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"
#include "storage/status.h"

namespace storage {

class WholeFileWriter {
 public:
  WholeFileWriter(FileSystem& fs, std::string path);
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Makes the temporary file: the path with ".tmp" after it, or ".tmp2" to ".tmp9" where
  // another file has that name (one that an earlier export left, say).
  Status Open();
  // Adds bytes at the end; they reach the disk in pieces of a mebibyte, or at Commit.
  Status Write(std::span<const uint8_t> bytes);
  Status Write(std::string_view text);
  // Writes what is left, flushes and closes the temporary file and puts it in the path's
  // place. *replaced, when given, tells after a failure that the file is in place all the
  // same, and only making that durable failed (durable_names.h).
  Status Commit(bool* replaced = nullptr);

  const std::string& path() const { return path_; }
  const std::string& temp_name() const { return temp_name_; }

 private:
  Status WritePending();
  void Abandon();

  FileSystem& fs_;
  std::string path_;
  std::string temp_name_;
  std::unique_ptr<File> file_;
  std::vector<uint8_t> pending_;
  int64_t written_ = 0;
  bool committed_ = false;
};

}  // namespace storage
