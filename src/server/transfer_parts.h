#pragma once
// What the import and the export of quelvaro-datos share: the size of the parts in which
// records travel, and one transaction around a transfer.

#include <cstdint>
#include <functional>
#include <span>

#include "server/connection.h"
#include "server/transaction.h"
#include "server/transfer.h"
#include "storage/layouts.h"
#include "storage/status.h"

namespace server {

// The records of one statement, about a quarter of a mebibyte of them: a part takes the
// server some milliseconds, far inside the statement limit of a session, and the client
// holds a few parts at most, whatever the size of the file (larger parts save the
// server little and cost the client its memory).
inline constexpr int64_t kPartBytes = int64_t{256} << 10;

// How many records of this layout make a part.
inline int64_t RecordsPerPart(const storage::RecordLayout& layout) {
  const int64_t records = kPartBytes / static_cast<int64_t>(layout.length);
  return records > 0 ? records : 1;
}

// Fetches the table's records in their order through a cursor of the open transaction's
// snapshot, a part at a time, and hands each part to `take` as it comes: whole records
// one after the other, `records` of them. `opened`, when given, is called once the
// cursor is there, before the first part.
using TakePart = std::function<store::Outcome(std::span<const uint8_t> part, int64_t records)>;
store::Outcome FetchInParts(Connection& connection, const storage::RecordLayout& layout, const TakePart& take,
                            const std::function<void()>& opened = nullptr);

// Connects, and runs `body` in one transaction (transaction.h); rolls back when it fails,
// or when it refuses (fills `refusal`), so that a refusal changes nothing: the outcome is
// then the body's.
store::Outcome InTransfer(Connection& connection, Access access, const Refusal& refusal,
                          const std::function<store::Outcome()>& body);

}  // namespace server
