/*
 * Moves data between a test's server database and a map of file bytes by running the program's own
 * import and export in a temporary working folder. Both directions create a ScratchDir first,
 * because the file helpers work on the current folder.
 */
#include "support/server_files.h"

#include <gtest/gtest.h>

#include "messages/server_messages.h"
#include "server/transfer.h"
#include "storage/folder_guard.h"
#include "storage/layouts.h"
#include "support/scratch_dir.h"

namespace testing_support {

DataFiles FilesInFolder() {
  DataFiles files;
  for (const std::string& name : FilesHere()) {
    if (name != storage::kLockFileName) files[name] = ReadBytes(name);
  }
  return files;
}

void PutFiles(const DataFiles& files) {
  for (const auto& [name, bytes] : files) WriteBytes(name, bytes);
}

DataFiles Exported(const TestDatabase& db) {
  ScratchDir folder;
  server::Connection connection(db.settings());
  server::Refusal refusal;
  const store::Outcome status = server::Export(connection, storage::RealFileSystem(), &refusal);
  EXPECT_FALSE(refusal.refused()) << messages::RefusalText(refusal);
  EXPECT_TRUE(status.ok()) << status.ToString();
  // The map is filled before `folder` goes out of scope, so the bytes outlive the scratch files.
  // The EXPECTs above don't stop the function: after a failure it still returns whatever files
  // were written.
  return FilesInFolder();
}

DataFiles NewDatabaseFiles() {
  DataFiles files;
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) files[layout->file_name] = {};
  return files;
}

void Import(const TestDatabase& db, const DataFiles& files) {
  ScratchDir folder;
  PutFiles(files);
  // As whoever sets up the practice: a desk may not say which files exist.
  server::Connection connection(db.owner_settings());
  server::Refusal refusal;
  const store::Outcome status = server::Import(connection, storage::RealFileSystem(), &refusal);
  EXPECT_FALSE(refusal.refused()) << messages::RefusalText(refusal);
  EXPECT_TRUE(status.ok()) << status.ToString();
}

}  // namespace testing_support
