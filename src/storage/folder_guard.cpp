#include "storage/folder_guard.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <span>

namespace storage {
namespace {

constexpr size_t kLongestNote = 4096;

GuardOutcome Classify(const Status& failure) {
  switch (failure.error_code()) {
    case EAGAIN:
      return GuardOutcome::kInUse;
    case EACCES:
    case EPERM:
    case EROFS:
      return GuardOutcome::kNoPermission;
    default:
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
  failure_ = fs_.LockExclusive(kLockFileName, &lock_);
  if (!failure_.ok()) {
    lock_.reset();
    const GuardOutcome outcome = Classify(failure_);
    if (outcome == GuardOutcome::kInUse) holder_ = ReadHolder();
    return outcome;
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

HolderNote FolderGuard::ReadHolder() {
  std::unique_ptr<File> file;
  if (!fs_.Open(kLockFileName, OpenMode::kReadOnly, &file).ok()) return {};
  std::array<uint8_t, kLongestNote> buffer;
  size_t got = 0;
  const bool read = file->ReadAt(0, buffer, &got).ok();
  (void)file->Close();
  if (!read) return {};
  return ParseHolderNote(std::string_view(reinterpret_cast<const char*>(buffer.data()), got));
}

}  // namespace storage
