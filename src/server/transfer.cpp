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

}  // namespace server
