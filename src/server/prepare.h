#pragma once
// Making a database ready for the desks: the program's tables in a new database, or
// those of an earlier version brought to this one, and each role's rights given again.
// It may be run again at any time, and refuses, touching nothing, where it cannot do
// all of it: the roles must exist first, and no role but the owner may make tables in
// the schema.

#include "server/connection.h"
#include "server/transfer.h"
#include "storage/status.h"

namespace server {

// What a preparation that was not refused did.
enum class Prepared {
  kMade,          // the tables, in a new database
  kUpgraded,      // the tables of an earlier version brought to this one (`from`)
  kGrantedAgain,  // the tables were there: only the rights given again
};

struct Preparation {
  Prepared done = Prepared::kMade;
  int from = 0;  // the schema version found, for kUpgraded
};

store::Outcome Prepare(Connection& connection, Refusal* refusal, Preparation* preparation);

}  // namespace server
