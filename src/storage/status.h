#pragma once
// The result of a storage operation: success, or a failure that names the file (or the
// data server), what was being done with it and the system's error code (or the
// server's SQLSTATE and its own words). Failures are values, never exceptions, so every
// caller sees them and none can be lost on the way. A status holds facts only: what the
// user reads of it is worded by its caller (src/messages).

#include <cstdint>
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
  // Folders: made, listed, removed.
  kMakeFolder,
  kListFolder,
  kRemoveFolder,
  // On a data server: reaching it, reading from it, writing to it.
  kConnect,
  kQuery,
  kUpdate,
};

// What a failure's reason is.
enum class ReasonKind {
  kSystem,        // the system's error code (error_code())
  kServerWords,   // the server's (or libpq's) own words (server_words(); empty when it gave none)
  kNotConnected,  // there was no connection to the server to send on
  kCatalogFull,   // a catalog holds the most records that its list can show (most_records())
  kSalesHeld,     // the sales were still held on the server (by the sale that is asked about, perhaps)
  kNotPrepared,   // the database lacks the program's tables, or holds them for another version (server_words())
  kNoAnswer,      // the server did not answer within the program's deadline (waited_seconds())
  kNoConnection,  // no connection could be made: refused, no server at that socket, no such host (server_words())
  kNoPassword,    // the server asks for a password and none was found for it (password(), server_words())
  kWrongPassword, // the server refused the password that was found for it (password(), server_words())
};

// Where libpq looked for a connection's password, and what stood in its way.
struct PasswordLookup {
  enum class FileState {
    kNoLine,      // the file is there and may be read, but has no line for this connection
    kMissing,     // there is no such file
    kNotAFile,    // something else than a plain file has its name
    kTooOpen,     // others than its owner may read or write it, and libpq ignores it then
    kUnreadable,  // it cannot be opened for reading
  };
  // The password file that libpq reads (PGPASSFILE, else ~/.pgpass, on Windows
  // %APPDATA%\postgresql\pgpass.conf); empty when the password came from PGPASSWORD.
  std::string file;
  FileState state = FileState::kNoLine;
  // The beginning of the line that libpq looked for, "host:port:base:usuario", its
  // fields escaped as the file writes them.
  std::string line;
};

class Status {
 public:
  Status() = default;  // success
  static Status OK() { return Status(); }
  static Status IOError(std::string file, FileOperation operation, int error_code);
  // A failure of the data server named `server`: its SQLSTATE ("08006"; empty when
  // libpq gave none) and libpq's own words for it.
  static Status ServerError(std::string server, FileOperation operation, std::string sqlstate, std::string words);
  // The same, with the reason that `cause` gave.
  static Status ServerError(std::string server, FileOperation operation, std::string sqlstate, const Status& cause);
  // A statement that could not be sent: the connection to `server` is gone (SQLSTATE 08003).
  static Status NotConnected(std::string server, FileOperation operation);
  // The catalog `file` ("clientes.dat") holds `most_records` records, the most that its
  // list can show: one more is refused before anything is written, on a server too.
  static Status CatalogFull(std::string file, int32_t most_records);
  // The sales of `server` could not be taken to look a sale up: something still holds
  // them, perhaps that sale's own transaction (SQLSTATE 55P03).
  static Status SalesHeld(std::string server);
  // The database of `server` does not hold the program's tables (`words` are the
  // server's); or it holds those of the schema version `found_version`, where this
  // program reads `program_version`.
  static Status NotPrepared(std::string server, FileOperation operation, std::string words);
  // `server` did not answer within `seconds`, so the program gave up on it (and dropped
  // the connection: SQLSTATE 08006).
  static Status NoAnswer(std::string server, FileOperation operation, int seconds);
  // No connection to `server` could be made at all; `words` are libpq's.
  static Status NoConnection(std::string server, std::string words);
  // `server` asks for a password and libpq found none (`lookup` says where it looked).
  static Status NoPassword(std::string server, PasswordLookup lookup, std::string words);
  // `server` refused the password that libpq found (`lookup` says where).
  static Status WrongPassword(std::string server, PasswordLookup lookup, std::string words);
  static Status OtherSchemaVersion(std::string server, int found_version, int program_version);
  // Another desk has changed, moved or deleted the record since it was listed.
  static Status ChangedElsewhere(std::string server);
  // Another desk holds the data that the action must change for longer than it waits.
  static Status BusyElsewhere(std::string server);
  // The answer to a change sent to the server was lost with the connection: whether the
  // server made the change is not known. The reason is the one `cause` gave.
  static Status OutcomeUnknown(std::string server, const Status& cause);

  bool ok() const { return error_code_ == 0; }
  // The file, or the server, that the failure concerns.
  const std::string& file() const { return file_; }
  FileOperation operation() const { return operation_; }
  int error_code() const { return error_code_; }
  bool from_server() const { return kind_ != Kind::kSystem; }
  const std::string& sqlstate() const { return sqlstate_; }
  // The record is not the one listed any more: the user must list again.
  bool conflict() const { return kind_ == Kind::kChangedElsewhere; }
  bool busy_elsewhere() const { return kind_ == Kind::kBusyElsewhere; }
  bool outcome_unknown() const { return kind_ == Kind::kOutcomeUnknown; }
  bool catalog_full() const { return reason_ == ReasonKind::kCatalogFull; }
  // The database must be prepared (again) before a desk can use it.
  bool not_prepared() const { return reason_ == ReasonKind::kNotPrepared; }
  // The server could not be reached, or the connection to it was lost (SQLSTATE class 08),
  // or it did not answer in time.
  bool unreachable() const;
  // The server did not answer in time (and the connection was dropped).
  bool no_answer() const { return reason_ == ReasonKind::kNoAnswer; }

  // The reason of the failure, as facts.
  ReasonKind reason() const { return reason_; }
  const std::string& server_words() const { return words_; }
  const std::string& table() const { return table_; }
  int32_t most_records() const { return most_records_; }
  int waited_seconds() const { return waited_seconds_; }
  const PasswordLookup& password() const { return password_; }
  // For a database that is not prepared: the schema version it holds (0: none), and
  // the one this program reads.
  int found_version() const { return found_version_; }
  int program_version() const { return program_version_; }

  // The facts in one line for a developer ("write \"productos.dat\": error 28"); the
  // user's sentence comes from src/messages.
  std::string ToString() const;

 private:
  enum class Kind { kSystem, kServer, kChangedElsewhere, kBusyElsewhere, kOutcomeUnknown };

  Status(std::string file, FileOperation operation, int error_code)
      : file_(std::move(file)), operation_(operation), error_code_(error_code) {}
  // Takes the reason of `cause` (its code, or the server's words or their absence).
  void TakeReasonOf(const Status& cause);

  std::string file_;
  FileOperation operation_ = FileOperation::kNone;
  int error_code_ = 0;
  Kind kind_ = Kind::kSystem;
  std::string sqlstate_;
  ReasonKind reason_ = ReasonKind::kSystem;
  std::string words_;  // the server's own words
  std::string table_;
  int32_t most_records_ = 0;
  int waited_seconds_ = 0;
  PasswordLookup password_;
  int found_version_ = 0;
  int program_version_ = 0;
};

// Codes from kWindowsErrorBase on carry a Windows error code that has no errno
// counterpart (see windows_error.h); errno codes are far below it.
inline constexpr int kWindowsErrorBase = 0x10000;

}  // namespace storage
