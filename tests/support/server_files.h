#pragma once
// A server's data as the five files of a folder would hold them, both ways: put in
// through server::Import, taken out through server::Export, each in a scratch folder of
// its own; so that a test compares a server with a folder byte for byte.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/test_database.h"

namespace testing_support {

// Files by name, with their bytes; a file that is missing is not there.
using DataFiles = std::map<std::string, std::vector<uint8_t>>;

// The files of a database just prepared: all five, empty.
DataFiles NewDatabaseFiles();

// Every file of the working folder but the folder guard's lock file.
DataFiles FilesInFolder();
// Writes the files into the working folder.
void PutFiles(const DataFiles& files);

// What server::Export writes for the database (a test failure when it fails).
DataFiles Exported(const TestDatabase& db);
// Brings the files into the database (prepared and empty) through server::Import.
void Import(const TestDatabase& db, const DataFiles& files);

}  // namespace testing_support
