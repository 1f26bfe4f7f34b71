#include "server/connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "server/cancel_request.h"
#include "server/libpq_words.h"
#include "server/password_file.h"
#include "server/socket_wait.h"
#include "store/sqlstate.h"

namespace server {

using store::Outcome;
using store::ServerStep;

namespace {

using Clock = std::chrono::steady_clock;

// Appended piece by piece: GCC 12 takes "'" + std::string&& at -O3 for an overlapping
// copy (-Wrestrict, a false alarm).
std::string Milliseconds(std::chrono::milliseconds limit) {
  std::string text = "'";
  text += std::to_string(limit.count());
  text += "ms'";
  return text;
}

// How long a desk waits for another desk's lock, how long the server keeps a transaction
// that a desk has left open (a desk that froze frees its locks then), and how long the
// server lets a statement run (deadlines.h).
std::string SessionLimits(const Deadlines& deadlines) {
  return "SET lock_timeout = " + Milliseconds(kLockLimit) +
         "; SET idle_in_transaction_session_timeout = " + Milliseconds(kIdleInTransactionLimit) +
         "; SET statement_timeout = " + Milliseconds(deadlines.statement_limit);
}

// The connect deadline: libpq's connect_timeout of the settings, read as libpq reads it
// (whole seconds, at least 2), except that none, 0 or a negative value, which would
// make libpq wait without end, leave the program's own.
std::chrono::milliseconds ConnectDeadline(const ConnectionSettings& settings) {
  std::chrono::milliseconds deadline = kConnectDeadline;
  for (const auto& [keyword, value] : settings.keywords) {
    if (keyword != "connect_timeout") continue;
    char* end = nullptr;
    const long seconds = std::strtol(value.c_str(), &end, 10);
    const char* rest = end;
    const bool whole = rest != value.c_str() && std::all_of(rest, value.c_str() + value.size(), [](char c) {
                         return std::isspace(static_cast<unsigned char>(c)) != 0;
                       });
    deadline = whole && seconds > 0 ? std::chrono::seconds(std::max(seconds, 2L)) : kConnectDeadline;
  }
  return deadline;
}

int WholeSeconds(std::chrono::milliseconds waited) {
  return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(waited).count());
}

// Whether the connection's state shows a connection to the server made (as opposed
// to one still being attempted, or none).
bool Made(ConnStatusType status) {
  return status != CONNECTION_NEEDED && status != CONNECTION_STARTED && status != CONNECTION_BAD;
}

bool Failed(const pg_result* result) {
  const ExecStatusType state = PQresultStatus(result);
  return state != PGRES_COMMAND_OK && state != PGRES_TUPLES_OK;
}

// The notices of a connection, passed on as libpq passes them by default (to standard
// error), and a session's end kept (see Connection::ended_by_server_).
void ReceiveNotice(void* ended_by_server, const pg_result* notice) {
  const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
  if (severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0)) {
    *static_cast<std::string*>(ended_by_server) = OneLine(PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY));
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

Outcome Connection::Open() {
  if (connected()) return Outcome::OK();
  Close();
  std::vector<const char*> keywords;
  std::vector<const char*> values;
  for (const auto& [keyword, value] : settings_.keywords) {
    keywords.push_back(keyword.c_str());
    values.push_back(value.c_str());
  }
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  const std::chrono::milliseconds waited = ConnectDeadline(settings_);
  const Clock::time_point deadline = Clock::now() + waited;
  conn_ = PQconnectStartParams(keywords.data(), values.data(), 0);
  ended_by_server_.clear();
  if (conn_ == nullptr)
    return Outcome::ServerError(server(), ServerStep::kConnect, store::sqlstate::kCannotConnect, "out of memory");
  PQsetNoticeReceiver(conn_, ReceiveNotice, &ended_by_server_);
  // The server's SQLSTATE in the words of a refusal, which tells a refused password from
  // the other refusals.
  PQsetErrorVerbosity(conn_, PQERRORS_VERBOSE);
  bool made = Made(PQstatus(conn_));
  PostgresPollingStatusType polled = PQstatus(conn_) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
  while (polled != PGRES_POLLING_OK && polled != PGRES_POLLING_FAILED) {
    const SocketReady ready =
        WaitForSocket(PQsocket(conn_), polled == PGRES_POLLING_READING, polled == PGRES_POLLING_WRITING, deadline);
    if (ready == SocketReady::kTimedOut) {
      // No backend has a cancel key yet: dropping the attempt is all there is to do.
      Close();
      return Outcome::NoAnswer(server(), ServerStep::kConnect, WholeSeconds(waited));
    }
    if (ready == SocketReady::kFailed) break;
    polled = PQconnectPoll(conn_);
    made = made || Made(PQstatus(conn_));
  }
  if (polled != PGRES_POLLING_OK) {
    Outcome failed = ConnectFailure(made);
    Close();
    return failed;
  }
  PQsetErrorVerbosity(conn_, PQERRORS_DEFAULT);
  // From here on no libpq call waits on the socket by itself: the waits are this class's.
  if (PQsetnonblocking(conn_, 1) != 0) {
    Outcome failed = Outcome::ServerError(server(), ServerStep::kConnect, store::sqlstate::kCannotConnect,
                                          FromLibpqMessage(PQerrorMessage(conn_)).words);
    Close();
    return failed;
  }
  Outcome status = Run(SessionLimits(settings_.deadlines), ServerStep::kConnect);
  if (!status.ok()) Close();
  return status;
}

Outcome Connection::ConnectFailure(bool connection_made) const {
  const LibpqWords said = FromLibpqMessage(PQerrorMessage(conn_));
  if (PQconnectionNeedsPassword(conn_)) return Outcome::NoPassword(server(), LookUpPassword(conn_), said.words);
  if (PQconnectionUsedPassword(conn_) && said.sqlstate == store::sqlstate::kInvalidPassword) {
    return Outcome::WrongPassword(server(), LookUpPassword(conn_), said.words);
  }
  if (!connection_made) return Outcome::NoConnection(server(), said.words);
  return Outcome::ServerError(server(), ServerStep::kConnect,
                              said.sqlstate.empty() ? store::sqlstate::kCannotConnect : said.sqlstate, said.words);
}

Outcome Connection::Failure(ServerStep operation, pg_result* result) const {
  std::string sqlstate;
  std::string reason;
  if (result) {
    if (const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE)) sqlstate = state;
    reason = OneLine(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
  }
  if (reason.empty() && !ended_by_server_.empty()) reason = ended_by_server_;
  if (reason.empty()) reason = FromLibpqMessage(PQerrorMessage(conn_)).words;
  // A connection that went away with the statement is lost, whatever the server said
  // last. libpq's own failures carry no SQLSTATE: the server's answer never came. After
  // some of them (a write to a server that has gone) libpq still shows the connection
  // as open until the next statement fails too.
  if (sqlstate.empty() || conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK)
    sqlstate = store::sqlstate::kConnectionFailure;
  if (sqlstate == store::sqlstate::kLockNotAvailable) return Outcome::BusyElsewhere(server());
  // A table of the program that is not there: the database was never prepared for it.
  if (sqlstate == store::sqlstate::kUndefinedTable) return Outcome::NotPrepared(server(), operation, reason);
  return Outcome::ServerError(server(), operation, sqlstate, reason);
}

Outcome Connection::Finish(pg_result* raw, ServerStep operation, Result* result) {
  if (raw == nullptr || Failed(raw)) {
    Outcome failed = Failure(operation, raw);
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
  return Outcome::OK();
}

Outcome Connection::GiveUp(ServerStep operation, std::chrono::milliseconds waited) {
  // The server's process may still be at the statement (stopped, or busy): it is asked to
  // end it, so that whatever it holds goes as soon as it runs again; the connection goes,
  // and with it the open transaction.
  SendCancelRequest(conn_, settings_.deadlines.cancel);
  Close();
  return Outcome::NoAnswer(server(), operation, WholeSeconds(waited));
}

Outcome Connection::Exchange(bool sent, ServerStep operation, Result* result) {
  if (!sent) return Finish(nullptr, operation, result);
  const std::chrono::milliseconds waited = settings_.deadlines.answer;
  const Clock::time_point deadline = Clock::now() + waited;
  // What did not go at once (a large parameter) goes as the server takes it. Its answer
  // is read meanwhile: a server that refuses the statement early stops reading it.
  for (int flushed = PQflush(conn_); flushed == 1; flushed = PQflush(conn_)) {
    const SocketReady ready = WaitForSocket(PQsocket(conn_), true, true, deadline);
    if (ready == SocketReady::kTimedOut) return GiveUp(operation, waited);
    if (ready == SocketReady::kFailed || !PQconsumeInput(conn_)) break;
  }
  // Every result, up to the end: the first failure, else the last result, is kept.
  pg_result* kept = nullptr;
  for (;;) {
    while (PQisBusy(conn_) && PQstatus(conn_) == CONNECTION_OK) {
      const SocketReady ready = WaitForSocket(PQsocket(conn_), true, false, deadline);
      if (ready == SocketReady::kTimedOut) {
        if (kept) PQclear(kept);
        return GiveUp(operation, waited);
      }
      if (ready == SocketReady::kFailed || !PQconsumeInput(conn_)) break;
    }
    if (PQisBusy(conn_) && PQstatus(conn_) == CONNECTION_OK) {
      // The socket failed with the connection still open: PQgetResult would wait on it
      // without a limit. It is taken as lost.
      if (kept) PQclear(kept);
      Outcome lost = Outcome::ServerError(server(), operation, store::sqlstate::kConnectionFailure,
                                          FromLibpqMessage(PQerrorMessage(conn_)).words);
      Close();
      return lost;
    }
    pg_result* next = PQgetResult(conn_);
    if (next == nullptr) break;
    const ExecStatusType state = PQresultStatus(next);
    if (kept && Failed(kept)) {
      PQclear(next);
    } else {
      if (kept) PQclear(kept);
      kept = next;
    }
    // A COPY goes on with calls of its own, not with more results.
    if (state == PGRES_COPY_IN || state == PGRES_COPY_OUT || state == PGRES_COPY_BOTH) break;
  }
  return Finish(kept, operation, result);
}

Outcome Connection::Run(const std::string& sql, const std::vector<Param>& params, Format format, Result* result,
                        ServerStep operation) {
  if (!connected()) return Outcome::NotConnected(server(), operation);
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const Param& p : params) {
    values.push_back(p.value.data());
    lengths.push_back(static_cast<int>(p.value.size()));
    formats.push_back(p.binary ? 1 : 0);
  }
  const bool sent = PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                      lengths.data(), formats.data(), format == Format::kBinary ? 1 : 0) == 1;
  return Exchange(sent, operation, result);
}

Outcome Connection::Run(const std::string& sql, ServerStep operation) {
  if (!connected()) return Outcome::NotConnected(server(), operation);
  // Several statements at once, with no parameters.
  return Exchange(PQsendQuery(conn_, sql.c_str()) == 1, operation, nullptr);
}

}  // namespace server
