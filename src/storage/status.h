#pragma once
// The result of a storage operation: success, or a failure that names the file,
// what was being done with it and the system's error code. Failures are values,
// never exceptions, so every caller sees them and none can be lost on the way.

#include <string>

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
};

class Status {
 public:
  Status() = default;  // success
  static Status OK() { return Status(); }
  static Status IOError(std::string file, FileOperation operation, int error_code);

  bool ok() const { return error_code_ == 0; }
  const std::string& file() const { return file_; }
  FileOperation operation() const { return operation_; }
  int error_code() const { return error_code_; }

  // The system's reason, in Spanish ("no queda espacio en el disco").
  std::string Reason() const;
  // A whole sentence for the user that names the file and the reason.
  std::string Message() const;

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

// The Spanish reason for a system error code.
std::string SpanishErrorReason(int error_code);

}  // namespace storage
