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

// What becomes of the lock file when the guard lets the folder go.
enum class LockFile {
  kKept,           // it stays, as the program leaves it
  kRemovedIfMade,  // a lock file that Take made is removed (a tool that visits a folder
                   // leaves it with the files it had)
};

class FolderGuard {
 public:
  explicit FolderGuard(FileSystem& fs, LockFile lock_file = LockFile::kKept) : fs_(fs), lock_file_(lock_file) {}
  ~FolderGuard() { (void)Release(); }
  FolderGuard(const FolderGuard&) = delete;
  FolderGuard& operator=(const FolderGuard&) = delete;

  // Tries to take the working folder. Once taken, writes `me` into the lock file for a
  // second start to read; a failure to write it changes nothing. Taken, it stays taken
  // until Release. A lock file that its holder removed between this guard's opening it
  // and locking it guards nothing any more: the one now under the name is taken instead.
  GuardOutcome Take(const HolderNote& me);

  // Lets the folder go. With LockFile::kRemovedIfMade, a lock file that Take made is
  // removed first, while still locked, so that no one takes it in between; a program
  // that opened it meanwhile finds it gone once it holds it, and takes a new one (Take).
  // A failure to remove it is returned; the folder is let go all the same.
  Status Release();

  bool held() const { return lock_ != nullptr; }
  // Why the last Take did not take the folder.
  const Status& failure() const { return failure_; }
  // After kInUse: what the holder wrote (empty fields when its note is missing).
  const HolderNote& holder() const { return holder_; }

 private:
  HolderNote ReadHolder();

  FileSystem& fs_;
  const LockFile lock_file_;
  bool made_ = false;
  std::unique_ptr<FileLock> lock_;
  Status failure_;
  HolderNote holder_;
};

}  // namespace storage
