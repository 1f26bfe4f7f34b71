#pragma once
// Moving a practice's data between a folder's five files and a server, both ways, as
// they are: record order, records byte for byte, and the files that are missing. Each
// is one transaction on the server; an export reads one snapshot and writes each file
// atomically. The records travel in parts of a bounded size (transfer_parts.h), so that
// neither side holds a whole file and no statement takes long, however large the
// folder. The working folder is the folder moved (the caller goes there first).

#include <cstdint>
#include <string>

#include "server/connection.h"
#include "storage/file_system.h"
#include "storage/rollback_journal.h"
#include "storage/status.h"

namespace server {

// Why a transfer was refused before it changed anything on the server or in the folder
// it writes; kNone when it was not refused. A transfer ends in one of three ways, each
// told in one way: done (its outcome OK, not refused); refused (here; its outcome is the
// failure that showed the refusal, such as data held by a desk, or OK when none did);
// failed (its outcome, not refused). The user's words for it are in src/messages.
struct Refusal {
  enum class Why {
    kNone,
    kDatabaseHasTables,  // preparing a database that holds tables, not the program's
    kRolesMissing,       // preparing where the roles `file` (", " between them) do not exist
    kNewerSchema,        // preparing a database of the newer schema version `version`
    kOthersMayCreate,    // preparing where every role may create tables in the schema `file`
    kNoTables,           // importing into a database that is not prepared
    kDatabaseHasData,    // importing into a database that already holds records
    kBusy,               // a desk or another import holds the data (for longer than a session waits)
    kJournalDamaged,     // the folder's sale journal `file` is damaged (`recovery`, `cause`)
    kSaleNotUndone,      // the folder's sale left half done (`file`) could not be undone (`recovery`, `cause`)
    kNotWholeRecords,    // `file` is `bytes` long, no whole number of records of `record_length`
    kTooManyRecords,     // the catalog `file` has more than `most_records` records
    kFolderHasData,      // exporting into a folder that already has `file`
    kUnfinishedExport,   // exporting into a folder that has `file`, an export's temporary file
  };
  Why why = Why::kNone;
  std::string file;
  int64_t bytes = 0;
  int64_t record_length = 0;
  int64_t most_records = 0;
  int version = 0;
  storage::Recovery recovery;
  storage::Status cause;
  bool refused() const { return why != Why::kNone; }
};

// How far a file has come.
struct Progress {
  std::string file;
  int64_t done = 0;    // records moved so far
  int64_t total = -1;  // records of the file; -1 while not known (an export learns it as it reads)
  bool finished = false;
};

// What a transfer tells as it goes: quelvaro-datos shows it on a terminal.
class TransferWatcher {
 public:
  virtual ~TransferWatcher() = default;
  // Before a file's first part, after each part, and once more when the file is done.
  virtual void Moved(const Progress& progress) = 0;
  // Import only: the folder had a sale left half done, which was undone first, as the
  // program's start undoes it in the folder.
  virtual void SaleUndone() {}
};

// Brings the folder's five data files in, after undoing a sale that the folder has left
// half done. Refused: a database that holds records (or has no tables yet), or whose
// data a desk or another import holds; a folder whose sale journal is damaged, or whose
// sale cannot be undone; a file that is no whole number of records, or a catalog of
// more records than its list can show.
store::Outcome Import(Connection& connection, storage::FileSystem& folder, Refusal* refusal,
                      TransferWatcher* watcher = nullptr);

// Writes the five files (those that exist on the server) into the folder. Refused: a
// folder that already holds any of them, a sale's journal, or an export's temporary
// file. A file is under its name only once it is whole; on a failure none is left.
store::Outcome Export(Connection& connection, storage::FileSystem& folder, Refusal* refusal,
                      TransferWatcher* watcher = nullptr);

}  // namespace server
