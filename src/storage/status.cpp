#include "storage/status.h"

#include <cerrno>

namespace storage {

Status Status::IOError(std::string file, FileOperation operation, int error_code) {
  // A failure must never read as success, whatever code the caller had at hand.
  return Status(std::move(file), operation, error_code == 0 ? EIO : error_code);
}

Status Status::ServerError(std::string server, FileOperation operation, std::string sqlstate, std::string words) {
  Status status(std::move(server), operation, EIO);
  status.kind_ = Kind::kServer;
  status.sqlstate_ = std::move(sqlstate);
  status.reason_ = ReasonKind::kServerWords;
  status.words_ = std::move(words);
  return status;
}

Status Status::ServerError(std::string server, FileOperation operation, std::string sqlstate, const Status& cause) {
  Status status = ServerError(std::move(server), operation, std::move(sqlstate), std::string());
  status.TakeReasonOf(cause);
  return status;
}

Status Status::NotConnected(std::string server, FileOperation operation) {
  Status status = ServerError(std::move(server), operation, "08003", std::string());
  status.reason_ = ReasonKind::kNotConnected;
  return status;
}

Status Status::CatalogFull(std::string file, int32_t most_records) {
  Status status(std::move(file), FileOperation::kWrite, EFBIG);
  status.reason_ = ReasonKind::kCatalogFull;
  status.most_records_ = most_records;
  return status;
}

Status Status::SalesHeld(std::string server) {
  Status status = ServerError(std::move(server), FileOperation::kQuery, "55P03", std::string());
  status.reason_ = ReasonKind::kSalesHeld;
  return status;
}

Status Status::NotPrepared(std::string server, FileOperation operation, std::string words) {
  Status status = ServerError(std::move(server), operation, "42P01", std::move(words));
  status.reason_ = ReasonKind::kNotPrepared;
  return status;
}

Status Status::NoAnswer(std::string server, FileOperation operation, int seconds) {
  Status status = ServerError(std::move(server), operation, "08006", std::string());
  status.reason_ = ReasonKind::kNoAnswer;
  status.waited_seconds_ = seconds;
  return status;
}

Status Status::NoConnection(std::string server, std::string words) {
  Status status = ServerError(std::move(server), FileOperation::kConnect, "08001", std::move(words));
  status.reason_ = ReasonKind::kNoConnection;
  return status;
}

Status Status::NoPassword(std::string server, PasswordLookup lookup, std::string words) {
  Status status = ServerError(std::move(server), FileOperation::kConnect, "28000", std::move(words));
  status.reason_ = ReasonKind::kNoPassword;
  status.password_ = std::move(lookup);
  return status;
}

Status Status::WrongPassword(std::string server, PasswordLookup lookup, std::string words) {
  Status status = ServerError(std::move(server), FileOperation::kConnect, "28P01", std::move(words));
  status.reason_ = ReasonKind::kWrongPassword;
  status.password_ = std::move(lookup);
  return status;
}

Status Status::OtherSchemaVersion(std::string server, int found_version, int program_version) {
  Status status = NotPrepared(std::move(server), FileOperation::kQuery, std::string());
  status.found_version_ = found_version;
  status.program_version_ = program_version;
  return status;
}

Status Status::ChangedElsewhere(std::string server) {
  Status status(std::move(server), FileOperation::kUpdate, EAGAIN);
  status.kind_ = Kind::kChangedElsewhere;
  return status;
}

Status Status::BusyElsewhere(std::string server) {
  Status status(std::move(server), FileOperation::kUpdate, EAGAIN);
  status.kind_ = Kind::kBusyElsewhere;
  status.sqlstate_ = "55P03";
  return status;
}

Status Status::OutcomeUnknown(std::string server, const Status& cause) {
  Status status(std::move(server), FileOperation::kUpdate, EIO);
  status.kind_ = Kind::kOutcomeUnknown;
  status.sqlstate_ = "08006";
  status.TakeReasonOf(cause);
  return status;
}

void Status::TakeReasonOf(const Status& cause) {
  reason_ = cause.reason_;
  words_ = cause.words_;
  table_ = cause.table_;
  most_records_ = cause.most_records_;
  waited_seconds_ = cause.waited_seconds_;
  password_ = cause.password_;
  found_version_ = cause.found_version_;
  program_version_ = cause.program_version_;
  if (reason_ == ReasonKind::kSystem && !cause.ok()) error_code_ = cause.error_code_;
}

bool Status::unreachable() const {
  return (kind_ == Kind::kServer || kind_ == Kind::kOutcomeUnknown) &&
         (operation_ == FileOperation::kConnect || sqlstate_.rfind("08", 0) == 0);
}

namespace {

const char* OperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::kNone:
      return "use";
    case FileOperation::kExists:
      return "exists";
    case FileOperation::kOpen:
      return "open";
    case FileOperation::kRead:
      return "read";
    case FileOperation::kWrite:
      return "write";
    case FileOperation::kLength:
      return "length";
    case FileOperation::kFlush:
      return "flush";
    case FileOperation::kTruncate:
      return "truncate";
    case FileOperation::kClose:
      return "close";
    case FileOperation::kRename:
      return "rename";
    case FileOperation::kRemove:
      return "remove";
    case FileOperation::kSyncFolder:
      return "sync folder";
    case FileOperation::kLock:
      return "lock";
    case FileOperation::kMakeFolder:
      return "make folder";
    case FileOperation::kListFolder:
      return "list folder";
    case FileOperation::kRemoveFolder:
      return "remove folder";
    case FileOperation::kConnect:
      return "connect";
    case FileOperation::kQuery:
      return "query";
    case FileOperation::kUpdate:
      return "update";
  }
  return "use";
}

}  // namespace

std::string Status::ToString() const {
  if (ok()) return "OK";
  std::string text = std::string(OperationName(operation_)) + " \"" + file_ + "\"";
  switch (kind_) {
    case Kind::kChangedElsewhere:
      return text + ": changed elsewhere";
    case Kind::kBusyElsewhere:
      return text + ": busy elsewhere";
    case Kind::kOutcomeUnknown:
      text += ": outcome unknown";
      break;
    case Kind::kServer:
    case Kind::kSystem:
      break;
  }
  if (!sqlstate_.empty()) text += ": SQLSTATE " + sqlstate_;
  switch (reason_) {
    case ReasonKind::kSystem:
      return text + ": error " + std::to_string(error_code_);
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

}  // namespace storage
