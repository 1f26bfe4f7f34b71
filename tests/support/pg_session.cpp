/*
 * Wraps one libpq connection, made in the constructor and closed in the destructor, and runs SQL
 * on it, keeping the last error text.
 */
#include "support/pg_session.h"

#include <libpq-fe.h>

namespace testing_support {

PgSession::PgSession(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
  if (PQstatus(conn_) != CONNECTION_OK) error_ = PQerrorMessage(conn_);
}

// Needed even after a failed connection, since PQconnectdb still gives an object to free.
PgSession::~PgSession() { PQfinish(conn_); }

bool PgSession::connected() const { return PQstatus(conn_) == CONNECTION_OK; }

bool PgSession::Exec(const std::string& sql) {
  PGresult* result = PQexec(conn_, sql.c_str());
  const ExecStatusType state = PQresultStatus(result);
  const bool ok = state == PGRES_COMMAND_OK || state == PGRES_TUPLES_OK;
  error_ = ok ? "" : PQerrorMessage(conn_);
  PQclear(result);
  return ok;
}

std::string PgSession::Value(const std::string& sql) {
  PGresult* result = PQexec(conn_, sql.c_str());
  std::string value;
  if (PQresultStatus(result) == PGRES_TUPLES_OK) {
    error_.clear();
    // A NULL comes back as an empty string, as PQgetvalue gives it.
    if (PQntuples(result) > 0 && PQnfields(result) > 0) value = PQgetvalue(result, 0, 0);
  } else {
    error_ = PQerrorMessage(conn_);
  }
  PQclear(result);
  return value;
}

}  // namespace testing_support
