#pragma once
// The guard over the data folder: one program at a time works on the files of a folder.
// It is an exclusive lock on the lock file, held for the program's whole life and let go
// by the system however the program ends, so no crash leaves a stale guard behind.

#include <memory>
#include <string>

#include "storage/file_system.h"
#include "storage/holder_note.h"
#include "storage/status.h"

namespace storage {

inline constexpr const char* kLockFileName = "quelvaro.lock";

enum class GuardOutcome {
  kTaken,         // this program holds the folder
  kInUse,         // another program holds it; its note says which, as far as it can
  kNoPermission,  // the lock file cannot be made or opened here (EACCES, EPERM, EROFS):
                  // go on as before, without a word; the writing actions tell their own failures
  kNoLocks,       // no lock to be had (ENOLCK, EOPNOTSUPP or another failure): go on, told once
};

class FolderGuard {
 public:
  explicit FolderGuard(FileSystem& fs) : fs_(fs) {}

  // Tries to take the working folder. Once taken, writes `me` into the lock file for a
  // second start to read; a failure to write it changes nothing. Taken, it stays taken.
  GuardOutcome Take(const HolderNote& me);

  bool held() const { return lock_ != nullptr; }
  // Why the last Take did not take the folder.
  const Status& failure() const { return failure_; }
  // After kInUse: what the holder wrote (empty fields when its note is missing).
  const HolderNote& holder() const { return holder_; }

 private:
  HolderNote ReadHolder();

  FileSystem& fs_;
  std::unique_ptr<FileLock> lock_;
  Status failure_;
  HolderNote holder_;
};

}  // namespace storage
