#pragma once
// The data of one desk for the window tests, on either store: the working folder's
// files (store::FileStore), or a database of the test's own on the test cluster
// (server::ServerStore). The windows get the store; the test arranges and reads the data
// as the five files hold them, the server's brought in and out through the transfer code
// (support/server_files.h), so that one window test checks the same bytes on both.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/file_system.h"
#include "store/store.h"

#if QUELVARO_SERVER_TESTS
#include "support/test_database.h"
#endif

namespace testing_support {

enum class StoreKind { kFolder, kServer };

// "Folder" or "Server", for test names.
std::string StoreName(StoreKind kind);

class DeskData {
 public:
  // The folder's files reached through `fs` (the working folder), or a fresh database.
  explicit DeskData(StoreKind kind, storage::FileSystem& fs = storage::RealFileSystem());
  ~DeskData();
  DeskData(const DeskData&) = delete;
  DeskData& operator=(const DeskData&) = delete;

  StoreKind kind() const { return kind_; }
  bool on_server() const { return kind_ == StoreKind::kServer; }
  store::Store& store() { return *store_; }

  // Gives a data file these bytes (a file that is there), as another program or desk
  // would behind the windows' back; on the server every record then is a new row.
  void Put(const std::string& name, const std::vector<uint8_t>& bytes);
  // Takes a data file away.
  void Remove(const std::string& name);
  // A data file's bytes (none when it is missing).
  std::vector<uint8_t> Bytes(const std::string& name) const;
  // The data files that are there, sorted; in a folder every file of the working folder.
  std::vector<std::string> Files() const;

#if QUELVARO_SERVER_TESTS
  const TestDatabase& database() const { return *db_; }
  // How many connections to the database (but the one asking) are inside a transaction.
  int64_t TransactionsOpen() const;
#endif

 private:
  StoreKind kind_;
  std::unique_ptr<store::Store> store_;
#if QUELVARO_SERVER_TESTS
  std::unique_ptr<TestDatabase> db_;
  // The working folder when the store was made: the server mode writes nothing there.
  std::string folder_;
#endif
};

}  // namespace testing_support
