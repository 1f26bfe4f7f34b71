#include "server/transaction.h"

namespace server {

using store::Outcome;
using store::ServerStep;

Outcome InTransaction(Connection& connection, Access access, const std::function<Outcome()>& body,
                      const std::function<bool()>& refused, bool* answer_lost) {
  if (answer_lost) *answer_lost = false;
  // What a failure is about: an action that writes could not save.
  const ServerStep step = access == Access::kRead ? ServerStep::kQuery : ServerStep::kUpdate;
  Outcome status = connection.Run(access == Access::kRead ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"
                                                          : "BEGIN ISOLATION LEVEL READ COMMITTED",
                                  step);
  if (!status.ok()) return status;
  status = body();
  if (!status.ok() || (refused && refused())) {
    // Whatever the transaction did is undone; a connection that is gone has undone it.
    if (connection.connected() && !connection.Run("ROLLBACK").ok()) connection.Close();
    return status;
  }
  status = connection.Run("COMMIT", step);
  if (!status.ok() && !connection.connected()) connection.Close();
  // The server may have committed a change before the connection went.
  if (answer_lost) *answer_lost = !status.ok() && status.unreachable() && access == Access::kWrite;
  return status;
}

}  // namespace server
