#pragma once
// Moving a practice's data between a folder's five files and a server, both ways, as
// they are: record order, records byte for byte, and the files that are missing. Each
// is one transaction on the server; an export reads one snapshot and writes each file
// atomically. The working folder is the folder moved (the caller goes there first).

#include <cstdint>
#include <string>

#include "server/connection.h"
#include "storage/file_system.h"
#include "storage/status.h"

namespace server {

// Why a transfer was refused before it touched anything; kNone when it was not refused
// (the status then tells of any failure). The user's words for it are in src/messages.
struct Refusal {
  enum class Why {
    kNone,
    kDatabaseHasTables,  // preparing a database that holds tables, not the program's
    kRolesMissing,       // preparing where the roles `file` (", " between them) do not exist
    kNewerSchema,        // preparing a database of the newer schema version `version`
    kOthersMayCreate,    // preparing where every role may create tables in the schema `file`
    kNoTables,           // importing into a database that is not prepared
    kDatabaseHasData,    // importing into a database that already holds data
    kSaleHalfDone,       // the folder has the journal `file` of a sale left half done
    kNotWholeRecords,    // `file` is `bytes` long, no whole number of records of `record_length`
    kTooManyRecords,     // the catalog `file` has more than `most_records` records
    kFolderHasData,      // exporting into a folder that already has `file`
  };
  Why why = Why::kNone;
  std::string file;
  int64_t bytes = 0;
  int64_t record_length = 0;
  int64_t most_records = 0;
  int version = 0;
  bool refused() const { return why != Why::kNone; }
};

// Brings the folder's five data files in. Refused: a database that already holds data
// (or has no tables yet), a folder with a sale's journal, a file that is no whole
// number of records, or a catalog of more records than its list can show.
storage::Status Import(Connection& connection, storage::FileSystem& folder, Refusal* refusal);

// Writes the five files (those that exist on the server) into the folder. Refused: a
// folder that already holds any of them, or a sale's journal.
storage::Status Export(Connection& connection, storage::FileSystem& folder, Refusal* refusal);

}  // namespace server
