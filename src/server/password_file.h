#pragma once
// Where libpq looked for the password of a connection that failed for the want of one,
// or whose password the server refused: the password file and its state, and the line
// it looked for there, found as libpq finds them (fe-connect.c, passwordFromFile): the
// file is the connection's passfile (PGPASSFILE, else ~/.pgpass, on Windows
// %APPDATA%\postgresql\pgpass.conf); the line is host:port:base:usuario with the host
// exactly as the connection string writes it ("localhost" for none, and for libpq's
// default socket folder), the port 5432 when none is given, and the base the user's
// name when none is given. libpq reads no file when PGPASSWORD gives the password.

#include "store/outcome.h"

struct pg_conn;

namespace server {

store::PasswordLookup LookUpPassword(pg_conn* conn);

}  // namespace server
