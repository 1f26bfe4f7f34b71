/*
 * Reserves the data folder through a lock on one file and words the messages for when that fails.
 * Take asks for the lock, sorts a failure into an outcome and, when another program holds the
 * folder, reads that program's note from the same file. The lock alone decides who holds the
 * folder; the note only serves to tell the user who it is.
 */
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
  // A repeated call leaves the lock and the note already written as they are.
  if (held()) return GuardOutcome::kTaken;
  holder_ = {};
  failure_ = fs_.LockExclusive(kLockFileName, &lock_);
  if (!failure_.ok()) {
    // held() judges by this pointer alone, so it must be null after a failure.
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

// Opens the file read-only and without the lock, which the other program still has. Every failure
// gives an empty note, and InUseMessage then leaves out the details it lacks. Bytes past
// kLongestNote are not read.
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

std::string InUseMessage(const HolderNote& holder, const std::string& folder) {
  std::string text = "Los datos de esta carpeta ya están abiertos en otro programa";
  if (!holder.host.empty()) text += ", en el equipo \"" + holder.host + "\"";
  if (!holder.user.empty()) text += " (usuario \"" + holder.user + "\")";
  // Zero means that the note gave no usable start time.
  if (holder.since != 0) text += ", desde el " + SinceText(holder.since);
  text += ".\n\nCarpeta: " + folder +
          "\n\nCierre aquel programa antes de abrir este: dos programas en la misma carpeta pierden registros.";
  return text;
}

std::string UnguardedMessage(const Status& failure, const std::string& folder) {
  return "No se pudo reservar la carpeta de datos \"" + folder + "\" para este programa (archivo \"" + failure.file() +
         "\"): " + failure.Reason() +
         ".\n\nEl programa sigue, pero no puede impedir que otro programa abra los mismos datos a la vez.";
}

}  // namespace storage
