#pragma once
// A random workload of several desks on one database, each desk a ServerStore of its
// own in a thread of its own (one thread per desk: each desk is single-threaded, as the
// program is): sales of random lines over a few products, which the desks share;
// clients added, changed and deleted, and the clients' list; products' prices changed
// while they are being sold. Each desk writes down what it did and what it was told;
// the checks then hold that against what the server holds (workload_checks.h).
//
// A seed decides every desk's choices (not how the desks' steps interleave, which the
// machine decides): a failure names it, and QUELVARO_WORKLOAD_SEED runs another.
//
// Every record that a desk writes names itself in a field (its tag, "d3.17": desk 3,
// its 17th action) and names the record it replaces in another, so that the checks
// can follow each record from its first version to its last.

#include <cstdint>
#include <string>
#include <vector>

#include "store/stock_changes.h"
#include "support/pg_session.h"
#include "support/server_files.h"
#include "support/test_database.h"

namespace server_testing::workload {

enum class Kind { kSale, kList, kChangeClient, kAddClient, kDeleteClient, kChangePrice };
enum class Outcome {
  kDone,
  kConflict,    // another desk changed, moved or deleted the record
  kBusy,        // another desk held the tables for longer than the lock time limit
  kNoRecord,    // the list was empty: there was no record to change or delete (the window
                // would ask for an entry to be selected)
  kUnexpected,  // anything else: a fault (`message` says what)
};

// One action of a desk and what it was told.
struct Action {
  Kind kind = Kind::kList;
  int desk = 0;
  // Marks from one sequence of the server, taken before the action and after it: the
  // actions of all desks and the changes of the rows (Change) in one order.
  int64_t begin = 0;
  int64_t end = 0;
  Outcome outcome = Outcome::kDone;
  std::string message;
  std::string tag;  // of the sale, or of the record written
  // A sale: the invoice number it was told it has (another than the one shown, when
  // another desk took that one first), and its lines.
  std::string invoice;
  bool renumbered = false;
  std::vector<store::SaleLine> lines;
  // A catalog action: the row acted on, the tag of the record it replaces or deletes,
  // and the record written.
  int64_t row = 0;
  std::string replaced_tag;
  std::vector<uint8_t> written;
  // A listing that broke a rule of the store's promise.
  std::string listing_fault;
};

using DeskLog = std::vector<Action>;

// A change of a client's or product's row, as a trigger of the test's own writes it
// down: the row, the desk (its connection's application_name) and a mark.
struct Change {
  std::string table;
  int64_t row = 0;
  int desk = -1;
  int64_t mark = 0;
};

// The data before the workload.
testing_support::DataFiles Initial();

// Adds the test's own marks and the triggers that write the changes down; false (with
// the session's error) when it could not.
bool Instrument(testing_support::PgSession& session);
std::vector<Change> Changes(testing_support::PgSession& session);

// Runs one desk's actions.
DeskLog RunDesk(const testing_support::TestDatabase& db, int desk, uint64_t seed, int actions);

}  // namespace server_testing::workload
