#include "storage/folder_guard.h"

#include <cerrno>
#include <cstdint>
#include <span>

#include "storage/whole_file.h"

namespace storage {
namespace {

constexpr int64_t kLongestNote = 4096;

// A lock file removed while being taken is taken again under its new file; a few times
// at most, so that a folder whose lock file keeps vanishing is not fought over forever.
constexpr int kTakeTries = 5;

GuardOutcome Classify(const Status& failure) {
  switch (failure.error_code()) {
    case EAGAIN:
      return GuardOutcome::kInUse;
    case EACCES:
    case EPERM:
    case EROFS:
      return GuardOutcome::kNoPermission;
    default:
      // Any error not listed above also lands here, so an unexpected failure is reported as a
      // missing lock and not as a folder in use.
      return GuardOutcome::kNoLocks;
  }
}

std::span<const uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

GuardOutcome FolderGuard::Take(const HolderNote& me) {
  if (held()) return GuardOutcome::kTaken;
  holder_ = {};
  made_ = false;
  if (lock_file_ == LockFile::kRemovedIfMade) {
    // Made here and now, or there already; any other failure is the lock's to report.
    std::unique_ptr<File> made;
    if (fs_.Open(kLockFileName, OpenMode::kCreateNew, &made).ok()) {
      made_ = true;
      (void)made->Close();
    }
  }
  for (int attempt = 1; attempt <= kTakeTries; ++attempt) {
    failure_ = fs_.LockExclusive(kLockFileName, &lock_);
    if (!failure_.ok()) {
      lock_.reset();
      const GuardOutcome outcome = Classify(failure_);
      if (outcome == GuardOutcome::kInUse) {
        holder_ = ReadHolder();
      } else if (made_) {
        // Made for nothing: no lock to be had on it.
        (void)fs_.Remove(kLockFileName);
      }
      made_ = false;
      return outcome;
    }
    bool still = true;
    if (!lock_->file().StillNamed(&still).ok() || still) break;
    lock_.reset();
  }
  if (!held()) {
    failure_ = Status::IOError(kLockFileName, FileOperation::kLock, EAGAIN);
    return GuardOutcome::kInUse;
  }
  // Written first and cut after, so that a reader never finds the note empty; flushed,
  // so that another computer on a shared folder reads it while this program runs.
  const std::string note = FormatHolderNote(me);
  File& file = lock_->file();
  if (file.WriteAt(0, AsBytes(note)).ok() && file.Truncate(static_cast<int64_t>(note.size())).ok()) {
    (void)file.Flush();
  }
  return GuardOutcome::kTaken;
}

Status FolderGuard::Release() {
  if (!held()) return Status::OK();
  Status status;
  if (lock_file_ == LockFile::kRemovedIfMade && made_) {
    bool still = false;
    status = lock_->file().StillNamed(&still);
    if (status.ok() && still) status = fs_.Remove(kLockFileName);
  }
  lock_.reset();
  made_ = false;
  return status;
}

HolderNote FolderGuard::ReadHolder() {
  std::string note;
  bool too_long = false;  // no note is; the start of one may still name its holder
  if (!ReadWholeFile(fs_, kLockFileName, kLongestNote, &note, &too_long).ok()) return {};
  return ParseHolderNote(note);
}

}  // namespace storage
