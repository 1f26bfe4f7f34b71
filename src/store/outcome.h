#pragma once
// The outcome of an action on the data, whichever store it ran on: success; a data
// file's failure (storage::Status); or what only a store can tell: a catalog that is
// full, a record that another desk changed, data that another desk holds, a change whose
// outcome is not known, or a failure of the data server with its SQLSTATE (sqlstate.h)
// and its own words. Like storage::Status, an outcome is a value holding facts only:
// the user's sentence comes from src/messages.

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/status.h"

namespace store {

// What was being done with the data server.
enum class ServerStep {
  kConnect,  // reaching it
  kQuery,    // reading from it
  kUpdate,   // writing to it
};

// What a failure's reason is.
enum class ReasonKind {
  kSystem,         // a file's: the system's error code (error_code())
  kServerWords,    // the server's (or libpq's) own words (server_words(); empty when it gave none)
  kNotConnected,   // there was no connection to the server to send on
  kCatalogFull,    // a catalog holds the most records that its list can show (most_records())
  kSalesHeld,      // the sales were still held on the server (by the sale that is asked about, perhaps)
  kNotPrepared,    // the database lacks the program's tables, or holds them for another version (server_words())
  kNoAnswer,       // the server did not answer within the program's deadline (waited_seconds())
  kNoConnection,   // no connection could be made: refused, no server at that socket, no such host (server_words())
  kNoPassword,     // the server asks for a password and none was found for it (password(), server_words())
  kWrongPassword,  // the server refused the password that was found for it (password(), server_words())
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

class Outcome {
 public:
  Outcome() = default;  // success
  // A data file's outcome, as the file store and storage give it.
  Outcome(storage::Status file) : file_(std::move(file)) {}  // NOLINT(google-explicit-constructor)
  static Outcome OK() { return Outcome(); }

  // A failure of the data server named `server`: its SQLSTATE (sqlstate.h; empty when
  // libpq gave none) and libpq's own words for it.
  static Outcome ServerError(std::string server, ServerStep step, std::string_view sqlstate, std::string words);
  // The same, with the reason that `cause` gave.
  static Outcome ServerError(std::string server, ServerStep step, std::string_view sqlstate, const Outcome& cause);
  // A statement that could not be sent: the connection to `server` is gone.
  static Outcome NotConnected(std::string server, ServerStep step);
  // The catalog `file` ("clientes.dat") holds `most_records` records, the most that its
  // list can show: one more is refused before anything is written, on a server too.
  static Outcome CatalogFull(std::string file, int32_t most_records);
  // The sales of `server` could not be taken to look a sale up: something still holds
  // them, perhaps that sale's own transaction.
  static Outcome SalesHeld(std::string server);
  // The database of `server` does not hold the program's tables (`words` are the
  // server's).
  static Outcome NotPrepared(std::string server, ServerStep step, std::string words);
  // The database of `server` holds the tables of the schema version `found_version`,
  // where this program reads `program_version`.
  static Outcome OtherSchemaVersion(std::string server, int found_version, int program_version);
  // `server` did not answer within `seconds`, so the program gave up on it (and dropped
  // the connection).
  static Outcome NoAnswer(std::string server, ServerStep step, int seconds);
  // No connection to `server` could be made at all; `words` are libpq's.
  static Outcome NoConnection(std::string server, std::string words);
  // `server` asks for a password and libpq found none (`lookup` says where it looked).
  static Outcome NoPassword(std::string server, PasswordLookup lookup, std::string words);
  // `server` refused the password that libpq found (`lookup` says where).
  static Outcome WrongPassword(std::string server, PasswordLookup lookup, std::string words);
  // Another desk has changed, moved or deleted the record since it was listed.
  static Outcome ChangedElsewhere(std::string server);
  // Another desk holds the data that the action must change for longer than it waits.
  static Outcome BusyElsewhere(std::string server);
  // The answer to a change sent to the server was lost with the connection: whether the
  // server made the change is not known. The reason is the one `cause` gave.
  static Outcome OutcomeUnknown(std::string server, const Outcome& cause);

  bool ok() const { return kind_ == Kind::kFile && file_.ok(); }

  // The data file's failure that the outcome is, or that is its reason (a full
  // catalog's too); success where there is none.
  const storage::Status& file_status() const { return file_; }
  // That file, what was being done with it, and the system's error code (for a failure
  // of another kind whose reason is no file's: EIO, or EAGAIN when another desk is in
  // the way).
  const std::string& file() const { return file_.file(); }
  storage::FileOperation operation() const { return file_.operation(); }
  int error_code() const { return file_.ok() ? code_ : file_.error_code(); }

  // The failure is the data server's (or another desk's on it).
  bool from_server() const { return kind_ != Kind::kFile; }
  // The data server that the failure concerns.
  const std::string& server() const { return server_; }
  ServerStep step() const { return step_; }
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
  int32_t most_records() const { return most_records_; }
  int waited_seconds() const { return waited_seconds_; }
  const PasswordLookup& password() const { return password_; }
  // For a database that is not prepared: the schema version it holds (0: none), and
  // the one this program reads.
  int found_version() const { return found_version_; }
  int program_version() const { return program_version_; }

  // The facts in one line for a developer; the user's sentence comes from src/messages.
  std::string ToString() const;

 private:
  enum class Kind { kFile, kServer, kChangedElsewhere, kBusyElsewhere, kOutcomeUnknown };

  Outcome(Kind kind, std::string server, ServerStep step, std::string_view sqlstate, int code)
      : kind_(kind), code_(code), server_(std::move(server)), step_(step), sqlstate_(sqlstate) {}
  // Takes the reason of `cause` (its file's code, or the server's words or their absence).
  void TakeReasonOf(const Outcome& cause);

  Kind kind_ = Kind::kFile;
  storage::Status file_;
  int code_ = 0;
  std::string server_;
  ServerStep step_ = ServerStep::kQuery;
  std::string sqlstate_;
  ReasonKind reason_ = ReasonKind::kSystem;
  std::string words_;  // the server's own words
  int32_t most_records_ = 0;
  int waited_seconds_ = 0;
  PasswordLookup password_;
  int found_version_ = 0;
  int program_version_ = 0;
};

}  // namespace store
