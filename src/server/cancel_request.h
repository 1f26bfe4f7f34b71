#pragma once
// The cancel request for a statement whose answer did not come in time, bounded:
// libpq's PQcancel opens a connection of its own to the server and waits for it to
// close, both without a time limit of their own, so it runs on a thread of its own that
// the caller waits for no longer than it is told. A request still under way then goes on
// by itself and ends as the system's own limits end it (the connection attempt's, and
// tcp_user_timeout when set); nothing waits for it.

#include <chrono>

struct pg_conn;

namespace server {

// Asks the server to cancel what the connection's server process is running; waits up
// to `wait` for the request to be delivered. True when it was, in that time.
bool SendCancelRequest(pg_conn* conn, std::chrono::milliseconds wait);

}  // namespace server
