#pragma once
// An action that changes several data files (a sale changes three) first writes down
// how to undo itself: the files' former lengths and the bytes it is about to
// overwrite. The journal is on disk, complete, before the first data file changes, and
// is removed once every change is on disk. If the program stops in between, the next
// start finds the journal and puts every file back as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/file_system.h"
#include "storage/status.h"

namespace storage {

// The one journal of the program, in the working folder.
inline constexpr const char* kJournalFile = "ventas.jnl";

class RollbackJournal {
 public:
  struct Region {
    int64_t offset;
    std::vector<uint8_t> bytes;
  };
  struct FileState {
    std::string name;
    bool existed;
    int64_t length;
    std::vector<Region> regions;
  };

  // Notes a file's state before the action; call once per file, before RememberBytes.
  void RememberFile(const std::string& name, bool existed, int64_t length);
  // Notes bytes of the file that the action will overwrite.
  void RememberBytes(const std::string& name, int64_t offset, std::vector<uint8_t> bytes);

  // Puts the journal on disk in one atomic, durable step.
  Status Write(FileSystem& fs, const std::string& journal_name = kJournalFile) const;
  // Puts every file back as it was: former bytes, former length, removed if it did not exist.
  Status RollBack(FileSystem& fs) const;

  std::vector<uint8_t> Serialize() const;
  // False when the bytes are not a whole journal.
  static bool Parse(const std::vector<uint8_t>& bytes, RollbackJournal* journal);

  const std::vector<FileState>& files() const { return files_; }

 private:
  std::vector<FileState> files_;
};

// Rolls back an action that a stop interrupted, if its journal is there, and removes
// the journal. *rolled_back tells whether there was one.
Status RollBackInterruptedAction(FileSystem& fs, bool* rolled_back = nullptr,
                                 const std::string& journal_name = kJournalFile);

}  // namespace storage
