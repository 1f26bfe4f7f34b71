/*
 * Reads a table in pos order through a server-side cursor, and runs a transfer's work in a
 * transaction on a connection it opens first. The cursor lives only as long as its transaction, so
 * FetchInParts has to run inside one, such as the body given to InTransfer. A failed step returns
 * at once without closing the cursor; the rollback ends it.
 */
#include "server/transfer_parts.h"

#include <string>
#include <vector>

#include "server/schema.h"
#include "server/statements.h"

namespace server {

using storage::FileOperation;
using store::Outcome;
using store::ServerStep;

Outcome FetchInParts(Connection& connection, const storage::RecordLayout& layout, const TakePart& take,
                     const std::function<void()>& opened) {
  // Each record in one value, its fields joined on the server: a part's result holds
  // little more than its bytes.
  Outcome status = connection.Run("DECLARE parte NO SCROLL CURSOR FOR SELECT " + RecordExpression(layout) + " FROM " +
                                  TableOf(layout) + " ORDER BY pos");
  const int64_t per_part = RecordsPerPart(layout);
  const std::string fetch = "FETCH FORWARD " + std::to_string(per_part) + " FROM parte";
  if (status.ok() && opened) opened();
  std::vector<uint8_t> part;
  part.reserve(static_cast<size_t>(per_part) * layout.length);
  for (bool more = status.ok(); more;) {
    Result rows;
    status = connection.Run(fetch, {}, Format::kBinary, &rows);
    if (!status.ok()) break;
    // The buffer is used again for each part, so `take` must not keep the span after it returns.
    part.clear();
    for (int row = 0; row < rows.rows(); ++row) {
      const std::span<const uint8_t> value = rows.bytes(row, 0);
      if (value.size() != layout.length) {
        return Outcome::ServerError(
            connection.server(), ServerStep::kQuery, "",
            "a record of " + TableOf(layout) + " is not " + std::to_string(layout.length) + " bytes long");
      }
      part.insert(part.end(), value.begin(), value.end());
    }
    status = take(part, rows.rows());
    if (!status.ok()) break;
    // A part that is not full is the last. With 100 per part, 200 records take three fetches, and
    // `take` then gets an empty part; so it does for an empty table.
    more = rows.rows() == per_part;
  }
  if (status.ok()) status = connection.Run("CLOSE parte");
  return status;
}

Outcome InTransfer(Connection& connection, Access access, const Refusal& refusal,
                   const std::function<Outcome()>& body) {
  const Outcome status = connection.Open();
  if (!status.ok()) return status;
  // Asked only after the body has run, so it sees what the body wrote into `refusal`.
  return InTransaction(connection, access, body, [&] { return refusal.refused(); });
}

}  // namespace server
