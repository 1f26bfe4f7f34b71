#include "server/connection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace server {

using storage::FileOperation;
using storage::Status;

namespace {

// libpq's words on one line, without the line breaks and tabs that it puts between
// its sentences, nor the full stop at their end (the message adds its own).
std::string Tidy(const char* text) {
  std::string out;
  for (const char* c = text ? text : ""; *c; ++c) {
    const bool space = *c == '\n' || *c == '\t' || *c == ' ';
    if (!space) {
      out.push_back(*c);
    } else if (!out.empty() && out.back() != ' ') {
      out.push_back(' ');
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  if (!out.empty() && out.front() == ' ') out.erase(0, 1);
  return out;
}

// The first line of libpq's own message for a failure, without the severity that the
// server puts before its words ("FATAL:  "): what follows it (the statement's context,
// libpq's hints) says nothing to the user.
std::string FirstLine(const char* text) {
  std::string line = text ? text : "";
  line = line.substr(0, line.find('\n'));
  for (const char* severity : {"FATAL:", "ERROR:", "PANIC:"}) {
    if (line.rfind(severity, 0) == 0) line = line.substr(std::strlen(severity));
  }
  return Tidy(line.c_str());
}

// How long a desk waits for another desk's lock, and how long the server keeps a
// transaction that a desk has left open (a desk that died frees its locks then).
constexpr const char* kSessionLimits =
    "SET lock_timeout = '3s'; SET idle_in_transaction_session_timeout = '10s'; SET statement_timeout = '30s'";

// The notices of a connection, passed on as libpq passes them by default (to standard
// error), and a session's end kept (see Connection::ended_by_server_).
void ReceiveNotice(void* ended_by_server, const pg_result* notice) {
  const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
  if (severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0)) {
    *static_cast<std::string*>(ended_by_server) = Tidy(PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY));
  }
  std::fputs(PQresultErrorMessage(notice), stderr);
}

}  // namespace

Result::Result(pg_result* result) : result_(result) {}
Result::~Result() {
  if (result_) PQclear(result_);
}
Result::Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
Result& Result::operator=(Result&& other) noexcept {
  if (this != &other) {
    if (result_) PQclear(result_);
    result_ = std::exchange(other.result_, nullptr);
  }
  return *this;
}

int Result::rows() const { return result_ ? PQntuples(result_) : 0; }

bool Result::is_null(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }

std::span<const uint8_t> Result::bytes(int row, int column) const {
  return {reinterpret_cast<const uint8_t*>(PQgetvalue(result_, row, column)),
          static_cast<size_t>(PQgetlength(result_, row, column))};
}

std::string Result::text(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column), static_cast<size_t>(PQgetlength(result_, row, column)));
}

int64_t Result::integer(int row, int column) const {
  if (PQfformat(result_, column) == 1) {
    // Network order, as the server sends int8 and int4 in binary.
    const std::span<const uint8_t> b = bytes(row, column);
    uint64_t value = 0;
    for (uint8_t byte : b) value = (value << 8) | byte;
    if (b.size() == 4) return static_cast<int32_t>(static_cast<uint32_t>(value));
    return static_cast<int64_t>(value);
  }
  return std::stoll(text(row, column));
}

Connection::Connection(ConnectionSettings settings) : settings_(std::move(settings)) {}

Connection::~Connection() { Close(); }

bool Connection::connected() const { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK; }

void Connection::Close() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
}

Status Connection::Open() {
  if (connected()) return Status::OK();
  Close();
  std::vector<const char*> keywords;
  std::vector<const char*> values;
  for (const auto& [keyword, value] : settings_.keywords) {
    keywords.push_back(keyword.c_str());
    values.push_back(value.c_str());
  }
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = PQconnectdbParams(keywords.data(), values.data(), 0);
  ended_by_server_.clear();
  if (conn_) PQsetNoticeReceiver(conn_, ReceiveNotice, &ended_by_server_);
  if (PQstatus(conn_) != CONNECTION_OK) {
    Status failed = Status::ServerError(server(), FileOperation::kConnect, "08001", FirstLine(PQerrorMessage(conn_)));
    Close();
    return failed;
  }
  Status status = Run(kSessionLimits);
  if (!status.ok()) Close();
  return status;
}

Status Connection::Failure(FileOperation operation, pg_result* result) const {
  std::string sqlstate;
  std::string reason;
  if (result) {
    if (const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE)) sqlstate = state;
    reason = Tidy(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
  }
  if (reason.empty() && !ended_by_server_.empty()) reason = ended_by_server_;
  if (reason.empty()) reason = FirstLine(PQerrorMessage(conn_));
  // A connection that went away with the statement is lost, whatever the server said
  // last. libpq's own failures carry no SQLSTATE: the server's answer never came. After
  // some of them (a write to a server that has gone) libpq still shows the connection
  // as open until the next statement fails too.
  if (sqlstate.empty() || conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) sqlstate = "08006";
  if (sqlstate == "55P03") return Status::BusyElsewhere(server());
  return Status::ServerError(server(), operation, sqlstate, reason);
}

Status Connection::Finish(pg_result* raw, FileOperation operation, Result* result) {
  const ExecStatusType state = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (state != PGRES_COMMAND_OK && state != PGRES_TUPLES_OK) {
    Status failed = Failure(operation, raw);
    if (raw) PQclear(raw);
    // A lost connection is dropped at once, so that the next action connects again.
    if (failed.unreachable()) Close();
    return failed;
  }
  if (result) {
    *result = Result(raw);
  } else {
    PQclear(raw);
  }
  return Status::OK();
}

Status Connection::Run(const std::string& sql, const std::vector<Param>& params, Format format, Result* result,
                       FileOperation operation) {
  if (!connected()) return Status::NotConnected(server(), operation);
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const Param& p : params) {
    values.push_back(p.value.data());
    lengths.push_back(static_cast<int>(p.value.size()));
    formats.push_back(p.binary ? 1 : 0);
  }
  return Finish(PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                             lengths.data(), formats.data(), format == Format::kBinary ? 1 : 0),
                operation, result);
}

Status Connection::Run(const std::string& sql, FileOperation operation) {
  if (!connected()) return Status::NotConnected(server(), operation);
  // Several statements at once, with no parameters.
  return Finish(PQexec(conn_, sql.c_str()), operation, nullptr);
}

}  // namespace server
