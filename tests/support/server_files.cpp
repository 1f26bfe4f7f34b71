#include "support/server_files.h"

#include <gtest/gtest.h>

#include "server/transfer.h"
#include "storage/folder_guard.h"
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
  const storage::Status status = server::Export(connection, storage::RealFileSystem(), &refusal);
  EXPECT_FALSE(refusal.refused()) << refusal.reason;
  EXPECT_TRUE(status.ok()) << status.Message();
  return FilesInFolder();
}

void Import(const TestDatabase& db, const DataFiles& files) {
  ScratchDir folder;
  PutFiles(files);
  server::Connection connection(db.settings());
  server::Refusal refusal;
  const storage::Status status = server::Import(connection, storage::RealFileSystem(), &refusal);
  EXPECT_FALSE(refusal.refused()) << refusal.reason;
  EXPECT_TRUE(status.ok()) << status.Message();
}

}  // namespace testing_support
