#pragma once
// The result of an operation on files: success, or a failure that names the file (or
// folder), what was being done with it and the system's error code. Failures are values,
// never exceptions, so every caller sees them and none can be lost on the way. A status
// holds facts only: what the user reads of it is worded by its caller (src/messages).
// What only a store or the data server can tell (a record changed by another desk, a
// server's SQLSTATE and words) is a store::Outcome (store/outcome.h), never a Status.

#include <string>
#include <utility>

namespace storage {

enum class FileOperation {
  kNone,
  kExists,
  kOpen,
  kRead,
  kWrite,
  kLength,
  kFlush,
  kTruncate,
  kClose,
  kRename,
  kRemove,
  kSyncFolder,
  kLock,
  // Folders: made, listed, removed.
  kMakeFolder,
  kListFolder,
  kRemoveFolder,
};

class Status {
 public:
  Status() = default;  // success
  static Status OK() { return Status(); }
  // A failure of `operation` on `file`, with the system's error code (errno, or a
  // Windows code from kWindowsErrorBase on); never success, whatever the code.
  static Status IOError(std::string file, FileOperation operation, int error_code);

  bool ok() const { return error_code_ == 0; }
  // The file (or folder) that the failure concerns.
  const std::string& file() const { return file_; }
  FileOperation operation() const { return operation_; }
  int error_code() const { return error_code_; }

  // The facts in one line for a developer ("write \"productos.dat\": error 28"); the
  // user's sentence comes from src/messages.
  std::string ToString() const;

 private:
  Status(std::string file, FileOperation operation, int error_code)
      : file_(std::move(file)), operation_(operation), error_code_(error_code) {}

  std::string file_;
  FileOperation operation_ = FileOperation::kNone;
  int error_code_ = 0;
};

// Codes from kWindowsErrorBase on carry a Windows error code that has no errno
// counterpart (see windows_error.h); errno codes are far below it.
inline constexpr int kWindowsErrorBase = 0x10000;

}  // namespace storage
