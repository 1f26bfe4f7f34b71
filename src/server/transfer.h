#pragma once
// Moving a practice's data between a folder's five files and a server, both ways, as
// they are: record order, records byte for byte, and the files that are missing. Each
// is one transaction on the server; an export reads one snapshot and writes each file
// atomically. The working folder is the folder moved (the caller goes there first).

#include <string>

#include "server/connection.h"
#include "storage/file_system.h"
#include "storage/status.h"

namespace server {

// Why a transfer was refused before it touched anything, for the user; empty when it
// was not refused (the status then tells of any failure).
struct Refusal {
  std::string reason;
  bool refused() const { return !reason.empty(); }
};

// Makes the tables, views and grants in an empty database.
storage::Status Prepare(Connection& connection, Refusal* refusal);

// Brings the folder's five data files in. Refused: a database that already holds data
// (or has no tables yet), a folder with a sale's journal, a file that is no whole
// number of records, or a catalog of more records than its list can show.
storage::Status Import(Connection& connection, storage::FileSystem& folder, Refusal* refusal);

// Writes the five files (those that exist on the server) into the folder. Refused: a
// folder that already holds any of them, or a sale's journal.
storage::Status Export(Connection& connection, storage::FileSystem& folder, Refusal* refusal);

}  // namespace server
