#pragma once
// One connection to the data server, over libpq, and the statements that a store sends
// on it. Every failure comes back as a store::Outcome that names the server, with its
// SQLSTATE and libpq's own words; nothing throws.
//
// No call waits longer than its deadline (deadlines.h): the connection is made, and
// every statement sent and answered, through libpq's asynchronous calls on a
// non-blocking connection, with a wait on its socket that ends at the deadline. A
// statement whose answer does not come in time is cancelled on the server (a cancel
// request, itself bounded), the connection is dropped, and the failure says that the
// server does not answer (Status::NoAnswer); the next Open() connects again.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "server/deadlines.h"
#include "store/outcome.h"

struct pg_conn;
struct pg_result;

namespace server {

// A statement's result: rows of columns, each value text or raw bytes as asked.
class Result {
 public:
  Result() = default;
  explicit Result(pg_result* result);
  ~Result();
  Result(Result&& other) noexcept;
  Result& operator=(Result&& other) noexcept;
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  int rows() const;
  // The value as its bytes (binary results) or its text (text results).
  std::span<const uint8_t> bytes(int row, int column) const;
  std::string text(int row, int column) const;
  int64_t integer(int row, int column) const;  // a text result's integer, or a binary int8

 private:
  pg_result* result_ = nullptr;
};

// A parameter of a statement: text, or raw bytes (bytea).
struct Param {
  static Param Text(std::string value) { return {std::move(value), false}; }
  static Param Bytes(std::span<const uint8_t> value) { return {std::string(value.begin(), value.end()), true}; }
  std::string value;
  bool binary = false;
};

enum class Format { kText, kBinary };

// What to connect with: libpq's keywords and values, and the server's name for messages.
// The connect deadline is libpq's connect_timeout among the keywords (kConnectDeadline
// when they give none), as libpq's own blocking calls would take it.
struct ConnectionSettings {
  std::vector<std::pair<std::string, std::string>> keywords;
  std::string server;
  Deadlines deadlines;
};

class Connection {
 public:
  explicit Connection(ConnectionSettings settings);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects when not connected (or the connection was lost: a statement that finds it
  // lost drops it), and sets the session's limits. A failure to connect is kConnect:
  // NoConnection, NoPassword, WrongPassword, NoAnswer, or the server's words.
  // Statements never connect by themselves, so that a lost connection is never taken up
  // again in the middle of a transaction.
  store::Outcome Open();
  bool connected() const;
  // Drops the connection (the server rolls back whatever was open).
  void Close();

  // Runs a statement. `operation` says what a failure was about (kQuery, kUpdate). A
  // table that is missing (SQLSTATE 42P01) means that the database is not prepared for
  // this program (Status::NotPrepared).
  store::Outcome Run(const std::string& sql, const std::vector<Param>& params, Format format, Result* result,
                     store::ServerStep operation = store::ServerStep::kQuery);
  store::Outcome Run(const std::string& sql, store::ServerStep operation = store::ServerStep::kQuery);

  const std::string& server() const { return settings_.server; }

 private:
  // Why the connection could not be made.
  store::Outcome ConnectFailure(bool connection_made) const;
  store::Outcome Failure(store::ServerStep operation, pg_result* result) const;
  // After a statement was handed to libpq (`sent`): its sending and its results, until
  // the deadline.
  store::Outcome Exchange(bool sent, store::ServerStep operation, Result* result);
  // The deadline passed: the server is asked to cancel, and the connection is dropped.
  store::Outcome GiveUp(store::ServerStep operation, std::chrono::milliseconds waited);
  store::Outcome Finish(pg_result* raw, store::ServerStep operation, Result* result);

  ConnectionSettings settings_;
  pg_conn* conn_ = nullptr;
  // The server's words when it ended the session between two statements (its limit on
  // an idle transaction, a shutdown): libpq hands them over as a notice, and a statement
  // that then finds the connection gone gives them as its reason.
  std::string ended_by_server_;
};

}  // namespace server
