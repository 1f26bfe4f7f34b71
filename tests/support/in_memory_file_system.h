#pragma once
// A working folder held in memory, for tests that run a reader thousands of times a
// second: plain files by name, and folders below the working folder ("copias/x/a.dat"
// is a file of the folder "copias/x", which must be there for it to be made). Renames
// and removals act on names, as on POSIX: a file that is open stays readable and
// writable through its handle. Put a FaultInjectingFileSystem in front of it to make
// any call fail. Its calls may come from several threads (a copy reads a file for its
// digest beside its copy); two threads may read one file, but not write it.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "storage/file_system.h"

namespace testing_support {

class InMemoryFileSystem : public storage::FileSystem {
 public:
  using Contents = std::map<std::string, std::vector<uint8_t>>;

  storage::Status Open(const std::string& name, storage::OpenMode mode, std::unique_ptr<storage::File>* file) override;
  storage::Status Exists(const std::string& name, bool* exists) override;
  storage::Status Rename(const std::string& from, const std::string& to) override;
  storage::Status Remove(const std::string& name) override;
  // Names held in memory need no flush.
  storage::Status SyncFolder(const std::string&) override { return storage::Status::OK(); }
  // No other program shares the memory: the lock is always had.
  storage::Status OpenLocked(const std::string& name, std::unique_ptr<storage::File>* file) override;
  storage::Status MakeFolder(const std::string& name) override;
  storage::Status ListFolder(const std::string& name, std::vector<storage::FolderEntry>* entries) override;
  storage::Status RemoveFolder(const std::string& name) override;

  // Every file and its bytes, by name.
  Contents contents() const;
  // Puts a file there, with the folders that it needs.
  void Put(const std::string& name, std::vector<uint8_t> bytes);

 private:
  // Whether the folder that holds `name` is there ("." always is). The callers hold mutex_.
  bool ParentThere(const std::string& name) const;
  storage::Status ListFolderHeld(const std::string& name, std::vector<storage::FolderEntry>* entries) const;
  bool IsFolder(const std::string& name) const { return name == "." || folders_.count(name) > 0; }

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> files_;
  std::set<std::string> folders_;
};

}  // namespace testing_support
