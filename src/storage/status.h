#pragma once
// The result of a storage operation: success, or a failure that names the file (or the
// data server), what was being done with it and the system's error code (or the
// server's SQLSTATE and reason). Failures are values, never exceptions, so every
// caller sees them and none can be lost on the way.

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
  // On a data server: reaching it, reading from it, writing to it.
  kConnect,
  kQuery,
  kUpdate,
};

class Status {
 public:
  Status() = default;  // success
  static Status OK() { return Status(); }
  static Status IOError(std::string file, FileOperation operation, int error_code);
  // A failure of the data server named `server`: its SQLSTATE ("08006"; empty when
  // libpq gave none) and libpq's own words for it.
  static Status ServerError(std::string server, FileOperation operation, std::string sqlstate, std::string reason);
  // Another desk has changed, moved or deleted the record since it was listed.
  static Status ChangedElsewhere(std::string server);
  // Another desk holds the data that the action must change for longer than it waits.
  static Status BusyElsewhere(std::string server);
  // The answer to a change sent to the server was lost with the connection: whether the
  // server made the change is not known. `reason` is libpq's.
  static Status OutcomeUnknown(std::string server, std::string reason);

  bool ok() const { return error_code_ == 0; }
  // The file, or the server, that the failure concerns.
  const std::string& file() const { return file_; }
  FileOperation operation() const { return operation_; }
  int error_code() const { return error_code_; }
  bool from_server() const { return kind_ != Kind::kSystem; }
  const std::string& sqlstate() const { return sqlstate_; }
  // The record is not the one listed any more: the user must list again.
  bool conflict() const { return kind_ == Kind::kChangedElsewhere; }
  bool outcome_unknown() const { return kind_ == Kind::kOutcomeUnknown; }
  // The server could not be reached, or the connection to it was lost (SQLSTATE class 08).
  bool unreachable() const;

  // The system's reason, in Spanish ("no queda espacio en el disco").
  std::string Reason() const;
  // A whole sentence for the user that names the file and the reason.
  std::string Message() const;

 private:
  enum class Kind { kSystem, kServer, kChangedElsewhere, kBusyElsewhere, kOutcomeUnknown };

  Status(std::string file, FileOperation operation, int error_code)
      : file_(std::move(file)), operation_(operation), error_code_(error_code) {}

  std::string file_;
  FileOperation operation_ = FileOperation::kNone;
  int error_code_ = 0;
  Kind kind_ = Kind::kSystem;
  std::string sqlstate_;
  std::string reason_;  // the server's own words
};

// Codes from kWindowsErrorBase on carry a Windows error code that has no errno
// counterpart (see windows_error.h); errno codes are far below it.
inline constexpr int kWindowsErrorBase = 0x10000;

// The Spanish reason for a system error code.
std::string SpanishErrorReason(int error_code);

}  // namespace storage
