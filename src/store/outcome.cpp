/*
 * Builds the failures that a store can report and puts them into words for a developer. The kind
 * says whose failure it is and the reason says why; the two are set separately, so an unknown
 * outcome can carry the reason of a lost connection. Most server failures are made by ServerError,
 * which sets the reason to the server's words, and the caller then replaces that reason and adds
 * its own facts. ToString reads only the facts that belong to the reason, so a factory must set
 * both together.
 */
#include "store/outcome.h"

#include <cerrno>

#include "store/sqlstate.h"

namespace store {

Outcome Outcome::ServerError(std::string server, ServerStep step, std::string_view sqlstate, std::string words) {
  // EIO is what error_code() gives for a server failure, as no file status holds a code of its
  // own.
  Outcome outcome(Kind::kServer, std::move(server), step, sqlstate, EIO);
  outcome.reason_ = ReasonKind::kServerWords;
  outcome.words_ = std::move(words);
  return outcome;
}

Outcome Outcome::ServerError(std::string server, ServerStep step, std::string_view sqlstate, const Outcome& cause) {
  Outcome outcome = ServerError(std::move(server), step, sqlstate, std::string());
  // Replaces the empty words and the reason set just above; server, step and SQLSTATE stay those
  // of this failure.
  outcome.TakeReasonOf(cause);
  return outcome;
}

Outcome Outcome::NotConnected(std::string server, ServerStep step) {
  Outcome outcome = ServerError(std::move(server), step, sqlstate::kConnectionDoesNotExist, std::string());
  outcome.reason_ = ReasonKind::kNotConnected;
  return outcome;
}

Outcome Outcome::CatalogFull(std::string file, int32_t most_records) {
  // Built from a file status, so the kind stays kFile: from_server() is false for a full catalog,
  // even one kept on a server, and error_code() is EFBIG.
  Outcome outcome(storage::Status::IOError(std::move(file), storage::FileOperation::kWrite, EFBIG));
  outcome.reason_ = ReasonKind::kCatalogFull;
  outcome.most_records_ = most_records;
  return outcome;
}

Outcome Outcome::SalesHeld(std::string server) {
  // The kind is kServer, so busy_elsewhere() is false here although BusyElsewhere carries the same
  // SQLSTATE; catch this case by its reason.
  Outcome outcome = ServerError(std::move(server), ServerStep::kQuery, sqlstate::kLockNotAvailable, std::string());
  outcome.reason_ = ReasonKind::kSalesHeld;
  return outcome;
}

Outcome Outcome::NotPrepared(std::string server, ServerStep step, std::string words) {
  Outcome outcome = ServerError(std::move(server), step, sqlstate::kUndefinedTable, std::move(words));
  outcome.reason_ = ReasonKind::kNotPrepared;
  return outcome;
}

Outcome Outcome::OtherSchemaVersion(std::string server, int found_version, int program_version) {
  Outcome outcome = NotPrepared(std::move(server), ServerStep::kQuery, std::string());
  // A version other than 0 is what makes ToString name the two versions; with 0 it falls back to
  // the words, which are empty here.
  outcome.found_version_ = found_version;
  outcome.program_version_ = program_version;
  return outcome;
}

Outcome Outcome::NoAnswer(std::string server, ServerStep step, int seconds) {
  // The SQLSTATE is of the connection class, so unreachable() holds even when the step was a query
  // or an update.
  Outcome outcome = ServerError(std::move(server), step, sqlstate::kConnectionFailure, std::string());
  outcome.reason_ = ReasonKind::kNoAnswer;
  outcome.waited_seconds_ = seconds;
  return outcome;
}

Outcome Outcome::NoConnection(std::string server, std::string words) {
  Outcome outcome = ServerError(std::move(server), ServerStep::kConnect, sqlstate::kCannotConnect, std::move(words));
  outcome.reason_ = ReasonKind::kNoConnection;
  return outcome;
}

Outcome Outcome::NoPassword(std::string server, PasswordLookup lookup, std::string words) {
  // The step kConnect makes unreachable() true for this failure and for a wrong password as well;
  // only the reason tells them from a server that cannot be reached.
  Outcome outcome =
      ServerError(std::move(server), ServerStep::kConnect, sqlstate::kInvalidAuthorization, std::move(words));
  outcome.reason_ = ReasonKind::kNoPassword;
  outcome.password_ = std::move(lookup);
  return outcome;
}

Outcome Outcome::WrongPassword(std::string server, PasswordLookup lookup, std::string words) {
  Outcome outcome = ServerError(std::move(server), ServerStep::kConnect, sqlstate::kInvalidPassword, std::move(words));
  outcome.reason_ = ReasonKind::kWrongPassword;
  outcome.password_ = std::move(lookup);
  return outcome;
}

Outcome Outcome::ChangedElsewhere(std::string server) {
  // Without an SQLSTATE, and with the reason left at kSystem: the kind alone carries the meaning,
  // and callers ask conflict().
  return Outcome(Kind::kChangedElsewhere, std::move(server), ServerStep::kUpdate, std::string_view(), EAGAIN);
}

Outcome Outcome::BusyElsewhere(std::string server) {
  return Outcome(Kind::kBusyElsewhere, std::move(server), ServerStep::kUpdate, sqlstate::kLockNotAvailable, EAGAIN);
}

Outcome Outcome::OutcomeUnknown(std::string server, const Outcome& cause) {
  // unreachable() is true here as well as outcome_unknown(). A caller that treats the two
  // differently must ask outcome_unknown() first, or it would take the change for one that was
  // surely not made.
  Outcome outcome(Kind::kOutcomeUnknown, std::move(server), ServerStep::kUpdate, sqlstate::kConnectionFailure, EIO);
  outcome.TakeReasonOf(cause);
  return outcome;
}

// Copies the reason with all the facts that any reason uses; a fact added to the class for a new
// reason must be copied here too.
void Outcome::TakeReasonOf(const Outcome& cause) {
  reason_ = cause.reason_;
  words_ = cause.words_;
  most_records_ = cause.most_records_;
  waited_seconds_ = cause.waited_seconds_;
  password_ = cause.password_;
  found_version_ = cause.found_version_;
  program_version_ = cause.program_version_;
  // A system reason is only a code, so the cause's code replaces EIO: a cause that failed with
  // ENOSPC makes error_code() return ENOSPC. A successful cause has no code to give, and EIO
  // stays.
  if (reason_ == ReasonKind::kSystem && !cause.ok()) code_ = cause.error_code();
}

bool Outcome::unreachable() const {
  // The kind is tested first because step_ and sqlstate_ have defaults that mean nothing for a
  // file's failure.
  return (kind_ == Kind::kServer || kind_ == Kind::kOutcomeUnknown) &&
         (step_ == ServerStep::kConnect || sqlstate_.starts_with(sqlstate::kConnectionClass));
}

namespace {

const char* StepName(ServerStep step) {
  switch (step) {
    case ServerStep::kConnect:
      return "connect";
    case ServerStep::kQuery:
      return "query";
    case ServerStep::kUpdate:
      return "update";
  }
  // Reached only by a value outside the enumerators.
  return "use";
}

}  // namespace

std::string Outcome::ToString() const {
  if (ok()) return "OK";
  // A plain file failure is worded by its status; a full catalog is of the same kind but goes on,
  // to name its limit.
  if (kind_ == Kind::kFile && reason_ == ReasonKind::kSystem) return file_.ToString();
  std::string text =
      kind_ == Kind::kFile ? "write \"" + file_.file() + "\"" : std::string(StepName(step_)) + " \"" + server_ + "\"";
  // Changed and busy return at once, so their leftover system reason is not printed. An unknown
  // outcome goes on to its reason: after a 30 second wait on "srv" the line starts with update
  // "srv": outcome unknown, then gives the SQLSTATE and ends with no answer in 30 s.
  switch (kind_) {
    case Kind::kChangedElsewhere:
      return text + ": changed elsewhere";
    case Kind::kBusyElsewhere:
      return text + ": busy elsewhere";
    case Kind::kOutcomeUnknown:
      text += ": outcome unknown";
      break;
    case Kind::kServer:
    case Kind::kFile:
      break;
  }
  if (!sqlstate_.empty()) text += ": SQLSTATE " + sqlstate_;
  switch (reason_) {
    case ReasonKind::kSystem:
      return text + ": error " + std::to_string(error_code());
    case ReasonKind::kServerWords:
      return text + ": " + (words_.empty() ? "(no words)" : words_);
    case ReasonKind::kNotConnected:
      return text + ": not connected";
    case ReasonKind::kCatalogFull:
      return text + ": holds " + std::to_string(most_records_) + " records, the most a list shows";
    case ReasonKind::kSalesHeld:
      return text + ": the sales are still held";
    case ReasonKind::kNotPrepared:
      if (found_version_ != 0) {
        return text + ": schema version " + std::to_string(found_version_) + ", the program's " +
               std::to_string(program_version_);
      }
      return text + ": not prepared: " + words_;
    case ReasonKind::kNoAnswer:
      return text + ": no answer in " + std::to_string(waited_seconds_) + " s";
    case ReasonKind::kNoConnection:
      return text + ": no connection: " + words_;
    case ReasonKind::kNoPassword:
      return text + ": no password for " + password_.line + " in \"" + password_.file + "\": " + words_;
    case ReasonKind::kWrongPassword:
      return text + ": wrong password for " + password_.line + " in \"" + password_.file + "\": " + words_;
  }
  return text;
}

}  // namespace store
