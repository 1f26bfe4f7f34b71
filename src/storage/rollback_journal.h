#pragma once
// An action that changes several data files (a sale changes three) first writes down
// how to undo itself: the before-images of those files (their former lengths and the
// bytes it is about to overwrite, before_image.h). The journal is on disk, complete,
// before the first data file changes, and is removed once every change is on disk. If
// the program stops in between, the next start finds the journal and puts every file
// back as it was. Its bytes, the order of its writes and flushes, and what recovery
// relies on are written down at the top of rollback_journal.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/before_image.h"
#include "storage/file_system.h"
#include "storage/status.h"

namespace storage {

class RollbackJournal {
 public:
  // Adds the before-image of one file the action changes.
  void Add(BeforeImage image) { files_.push_back(std::move(image)); }

  // Puts the journal on disk, as `journal_name` in the working folder, in one atomic,
  // durable step. The caller's action names its journal; storage knows none.
  Status Write(FileSystem& fs, const std::string& journal_name) const;
  // Puts every file back as it was: former bytes, former length, removed if it did not exist.
  Status RollBack(FileSystem& fs) const;

  std::vector<uint8_t> Serialize() const;
  // False when the bytes are not a whole journal, or one that names a file twice, a
  // file outside the folder, the journal itself, or bytes outside a file's former length.
  static bool Parse(const std::vector<uint8_t>& bytes, const std::string& journal_name, RollbackJournal* journal);

  const std::vector<BeforeImage>& files() const { return files_; }

 private:
  std::vector<BeforeImage> files_;
};

// A journal longer than this was not written by an action of the program (a sale that
// rewrites every record of the largest products file takes about 3 MiB) and is not read.
inline constexpr int64_t kLargestJournal = int64_t{16} << 20;

// What the recovery found; filled in also when it fails, as far as it got.
struct Recovery {
  // A journal was there; its action is undone and the journal is gone (after a
  // failure too, when only making the removal durable failed).
  bool rolled_back = false;
  // The journal was there but is no journal (damaged, cut, foreign); the files were
  // left as they stand. It was to be set aside as `set_aside_as` (empty when no free
  // name could be looked for), and `set_aside` tells whether it now goes by that name.
  bool damaged = false;
  bool set_aside = false;
  std::string set_aside_as;
};

// Rolls back an action that a stop interrupted, if its journal is there, and removes
// the journal. A journal that cannot be parsed is set aside under a name of its own
// (journal_name + ".danado-N", the first N from 1 that is free), so that it neither
// stops the program nor is lost. On a failure that leaves `recovery` without
// rolled_back or set_aside, the journal stays where it is.
Status RollBackInterruptedAction(FileSystem& fs, const std::string& journal_name, Recovery* recovery = nullptr);

// The journal of an action that is not undone yet, as it would undo it: false when
// there is none, or it cannot be read, or it is no journal.
bool ReadPendingJournal(FileSystem& fs, const std::string& journal_name, RollbackJournal* journal);

}  // namespace storage
