#pragma once
// A copy put back as the data folder's five files. The copy is checked against its
// manifest before anything is touched; then the files as they are become a copy of
// their own (in the folder of copies), the copy's files are copied beside the data
// files under temporary names and checked again, a note of the files to replace is put
// on disk, and only then is each data file replaced (or removed, where the copy had
// none) by a rename. A stop before the note leaves the data files as they were; a stop
// after it is finished at the next start of the program or of a restore
// (FinishPendingRestore), so that the folder ends with all five files of the copy.
// The caller holds the folder guard, and has undone a sale left half done.

#include <ctime>
#include <string>

#include "copies/copy_check.h"
#include "copies/make_copy.h"
#include "storage/file_system.h"
#include "storage/status.h"

namespace copies {

// The note of a restore whose replacements are under way, in the data folder.
inline constexpr const char* kPendingRestore = "restaurar.pendiente";
// What a data file's replacement is called until it takes the file's name.
inline constexpr const char* kRestoredSuffix = ".restaurar";

struct RestoreOutcome {
  enum class Result {
    kRestored,
    kNotACopy,      // the folder has no whole manifest (`copy.unread` says why, if it could not be read)
    kNewerForm,     // the copy is a later program's
    kDamaged,       // a file of the copy is not as its manifest says (`failure`)
    kJournalThere,  // a sale's journal is there: it must be undone first
    kFailed,        // `failure`; the data files are as they were unless `pending`
  };
  Result result = Result::kFailed;
  FoundCopy copy;
  // The copy of the files as they were, made first (`before.result` kMade), or
  // nothing, when the folder had no data file at all.
  CopyOutcome before;
  bool before_made = false;
  storage::Status failure;
  // The replacements had begun: the restore is finished at the next start.
  bool pending = false;
};

RestoreOutcome Restore(storage::FileSystem& fs, const std::string& copy_folder, std::time_t now);

// Finishes a restore that was stopped among its replacements. *finished tells whether
// there was one (and it is now done, unless a failure is returned).
storage::Status FinishPendingRestore(storage::FileSystem& fs, bool* finished = nullptr);

}  // namespace copies
