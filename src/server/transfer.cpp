#include "server/transfer.h"

#include "server/schema.h"
#include "server/transfer_parts.h"

namespace server {

using storage::FileOperation;
using storage::Status;

Status InTransaction(Connection& connection, const char* begin, const std::function<Status()>& body) {
  Status status = connection.Open();
  if (status.ok()) status = connection.Run(begin);
  if (status.ok()) status = body();
  if (!status.ok()) {
    if (connection.connected()) (void)connection.Run("ROLLBACK");
    return status;
  }
  return connection.Run("COMMIT", FileOperation::kUpdate);
}

Status Prepare(Connection& connection, Refusal* refusal) {
  *refusal = {};
  return InTransaction(connection, "BEGIN", [&] {
    Result result;
    Status status = connection.Run(
        "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'p', 'm')",
        {}, Format::kText, &result);
    if (!status.ok()) return status;
    if (result.integer(0, 0) > 0) {
      refusal->why = Refusal::Why::kDatabaseHasTables;
      return Status::ServerError(connection.server(), FileOperation::kUpdate, "", "");
    }
    return connection.Run(SchemaSql(), FileOperation::kUpdate);
  });
}

}  // namespace server
