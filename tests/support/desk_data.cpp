/*
 * Lets a window test arrange and read back the same data files whether they lie in the working
 * folder or in a test database. The kind given at construction picks the path in each method. In a
 * folder the files are touched directly. On the server a change exports the database as a set of
 * files, edits that set, empties the tables and imports the set again.
 */
#include "support/desk_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/file_store.h"
#include "support/scratch_dir.h"

#if QUELVARO_SERVER_TESTS
#include "server/schema.h"
#include "server/server_store.h"
#include "support/pg_session.h"
#include "support/server_files.h"
#endif

namespace testing_support {

std::string StoreName(StoreKind kind) { return kind == StoreKind::kFolder ? "Folder" : "Server"; }

#if QUELVARO_SERVER_TESTS
namespace {

// Empties every table of the database, the record of the files that exist among them.
void Clear(const TestDatabase& db) {
  std::string tables = "archivos";
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) tables += ", " + server::TableOf(*layout);
  PgSession owner(db.owner_conninfo());
  // One TRUNCATE names the tables together, because PostgreSQL refuses to truncate a table that a
  // foreign key outside the same command refers to. A failed ASSERT leaves just this helper; the
  // caller runs on with the test marked as failed.
  ASSERT_TRUE(owner.Exec("TRUNCATE " + tables)) << owner.error();
}

}  // namespace
#endif

DeskData::DeskData(StoreKind kind, storage::FileSystem& fs) : kind_(kind) {
  if (kind == StoreKind::kFolder) {
    store_ = std::make_unique<store::FileStore>(fs);
    return;
  }
#if QUELVARO_SERVER_TESTS
  db_ = std::make_unique<TestDatabase>();
  // As a new folder starts: with no files, so that a window meets the same data on both.
  Clear(*db_);
  store_ = std::make_unique<server::ServerStore>(db_->settings(), fs);
  folder_ = std::filesystem::current_path().string();
#else
  throw std::logic_error("this build has no test cluster");
#endif
}

DeskData::~DeskData() {
#if QUELVARO_SERVER_TESTS
  if (on_server()) {
    // The store goes first, so that anything it writes while closing is seen by the listing below.
    // Members are destroyed in reverse order of declaration, so without this the database would go
    // before the store that uses it.
    store_.reset();
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      written.push_back(entry.path().filename().string());
    }
    EXPECT_TRUE(written.empty()) << "the server mode wrote into the desk's folder: " << testing::PrintToString(written);
  }
#endif
}

void DeskData::Put(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (!on_server()) return WriteBytes(name, bytes);
#if QUELVARO_SERVER_TESTS
  DataFiles files = Exported(*db_);
  files[name] = bytes;
  Clear(*db_);
  Import(*db_, files);
#endif
}

void DeskData::Remove(const std::string& name) {
  if (!on_server()) {
    std::filesystem::remove(name);
    return;
  }
#if QUELVARO_SERVER_TESTS
  DataFiles files = Exported(*db_);
  // Erasing a name that is not there changes nothing in the set, yet the rows are still cleared
  // and imported anew.
  files.erase(name);
  Clear(*db_);
  Import(*db_, files);
#endif
}

std::vector<uint8_t> DeskData::Bytes(const std::string& name) const {
  if (!on_server()) return ReadBytes(name);
#if QUELVARO_SERVER_TESTS
  const DataFiles files = Exported(*db_);
  const auto found = files.find(name);
  if (found != files.end()) return found->second;
#endif
  return {};
}

std::vector<std::string> DeskData::Files() const {
  if (!on_server()) return FilesHere();
  std::vector<std::string> names;
#if QUELVARO_SERVER_TESTS
  for (const auto& [name, bytes] : Exported(*db_)) names.push_back(name);
#endif
  return names;
}

#if QUELVARO_SERVER_TESTS
int64_t DeskData::TransactionsOpen() const {
  PgSession owner(db_->owner_conninfo());
  const std::string open = owner.Value(
      "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
      "AND xact_start IS NOT NULL");
  EXPECT_FALSE(open.empty()) << owner.error();
  // -1 tells a query that failed from a count of zero.
  return open.empty() ? -1 : std::stoll(open);
}
#endif

}  // namespace testing_support
