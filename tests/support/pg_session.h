#pragma once
// A plain libpq connection for the tests' own statements on the test cluster: making
// and dropping databases, looking at what a store wrote, holding a lock as another
// desk would. Independent of server::Connection, so that a fault there shows in the
// tests instead of hiding in them.

#include <string>

struct pg_conn;

namespace testing_support {

class PgSession {
 public:
  explicit PgSession(const std::string& conninfo);
  ~PgSession();
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;

  bool connected() const;
  // Why the connection failed, or the last statement's error.
  const std::string& error() const { return error_; }

  // Runs statements; true when they succeeded (error() says why not).
  bool Exec(const std::string& sql);
  // The first column of the first row as text ("" when there is none, or on failure).
  std::string Value(const std::string& sql);

 private:
  pg_conn* conn_ = nullptr;
  std::string error_;
};

}  // namespace testing_support
