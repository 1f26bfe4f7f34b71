#pragma once
// One transaction on the data server: the one way that the server store, the transfers
// and the preparation of a database send what belongs together.

#include <functional>

#include "server/connection.h"
#include "store/outcome.h"

namespace server {

// What a transaction does: read, in one snapshot that writes nothing, or write (READ
// COMMITTED: the writers' turns in `cerrojos` keep them apart, schema.h).
enum class Access { kRead, kWrite };

// On an open connection: BEGIN for `access`, `body`, and COMMIT. After a failure of the
// body, or when `refused` says that it refused, ROLLBACK instead (a connection that cannot
// roll back is dropped, and the server rolls back then), and the body's outcome.
// *answer_lost tells that the COMMIT of a write went out but the connection was lost
// before its answer came: only the server knows whether it committed.
store::Outcome InTransaction(Connection& connection, Access access, const std::function<store::Outcome()>& body,
                             const std::function<bool()>& refused = nullptr, bool* answer_lost = nullptr);

}  // namespace server
