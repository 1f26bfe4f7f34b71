/*
 * Passes file and folder calls on to a real file system while counting them, logging them and
 * making chosen ones fail. A call first asks Next, which records it and returns a verdict; the
 * wrapper then passes it on, does it in part or in full before failing, or leaves it undone.
 * Injected failures are reported through Fired, which remembers the first one and the files
 * concerned. Files from Open are wrapped, so their calls share the same counters and log. A
 * finished log can be given to ChangesNotMadeDurable, which checks the order of writes and
 * flushes.
 */
#include "support/fault_injecting_file_system.h"

#include <algorithm>
#include <cerrno>

namespace testing_support {

using storage::FileOperation;
using storage::Status;
using Verdict = FaultInjectingFileSystem::Verdict;

const char* CallName(Call call) {
  switch (call) {
    case Call::kAny:
      return "any";
    case Call::kOpen:
      return "open";
    case Call::kExists:
      return "exists";
    case Call::kRename:
      return "rename";
    case Call::kRemove:
      return "remove";
    case Call::kSyncFolder:
      return "sync folder";
    case Call::kRead:
      return "read";
    case Call::kWrite:
      return "write";
    case Call::kLength:
      return "length";
    case Call::kFlush:
      return "flush";
    case Call::kTruncate:
      return "truncate";
    case Call::kClose:
      return "close";
    case Call::kLock:
      return "lock";
    case Call::kMakeFolder:
      return "make folder";
    case Call::kListFolder:
      return "list folder";
    case Call::kRemoveFolder:
      return "remove folder";
  }
  // The switch has no default, so a compiler can warn when a new enumerator has no name here; this
  // line answers a value outside the enum.
  return "?";
}

const char* FaultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kFailOnce:
      return "fails";
    case FaultKind::kShortWrite:
      return "short write";
    case FaultKind::kDoneThenFail:
      return "done, then fails";
    case FaultKind::kDiskFull:
      return "disk full from";
    case FaultKind::kDiskGone:
      return "disk gone from";
  }
  return "?";
}

// Walks the log once, keeping the set of files changed since their last flush, and returns one
// line of text for each finding, or an empty string. The log holds calls as they were made,
// whatever their result. For write A, rename B, sync folder B it reports "call 2: rename B before
// A was flushed".
std::string ChangesNotMadeDurable(const std::vector<CallRecord>& log) {
  std::string found;
  auto note = [&](size_t i, const std::string& what) { found += "call " + std::to_string(i + 1) + ": " + what + "\n"; };
  std::set<std::string> unflushed;  // written or cut since their last flush
  for (size_t i = 0; i < log.size(); ++i) {
    const CallRecord& c = log[i];
    switch (c.call) {
      case Call::kWrite:
      case Call::kTruncate:
        unflushed.insert(c.file);
        break;
      case Call::kFlush:
        unflushed.erase(c.file);
        break;
      case Call::kRename:
      case Call::kRemove:
      case Call::kMakeFolder:
      case Call::kRemoveFolder: {
        for (const std::string& f : unflushed)
          note(i, std::string(CallName(c.call)) + " " + c.file + " before " + f + " was flushed");
        unflushed.clear();  // told once
        // The folder flush must be the very next call and carry the same name; a rename that ends
        // the log is therefore reported too.
        const bool flushed = i + 1 < log.size() && log[i + 1].call == Call::kSyncFolder && log[i + 1].file == c.file;
        if (!flushed) note(i, std::string(CallName(c.call)) + " " + c.file + " without a flush of the folder after it");
        break;
      }
      default:
        break;
    }
  }
  // These are put down to the last call of the log. With an empty log the set is empty as well, so
  // the index never goes below zero.
  for (const std::string& f : unflushed) note(log.size() - 1, f + " written and never flushed");
  return found;
}

namespace {

// An open file whose calls go through the counters of the file system that opened it. It keeps a
// reference to that file system, which must outlive it, and owns the real file.
class FaultInjectingFile final : public storage::File {
 public:
  FaultInjectingFile(FaultInjectingFileSystem& fs, std::unique_ptr<storage::File> target)
      : fs_(fs), target_(std::move(target)) {}

  Status ReadAt(int64_t offset, std::span<uint8_t> out, size_t* got) override {
    int error = 0;
    if (fs_.Next(Call::kRead, name(), &error) != Verdict::kPass) {
      *got = 0;
      return fs_.Fired(Call::kRead, name(), FileOperation::kRead, error);
    }
    return target_->ReadAt(offset, out, got);
  }

  Status WriteAt(int64_t offset, std::span<const uint8_t> data) override {
    int error = 0;
    switch (fs_.Next(Call::kWrite, name(), &error)) {
      case Verdict::kPass:
        return target_->WriteAt(offset, data);
      case Verdict::kShort: {
        // With 100 partial bytes, a write of 512 leaves its first 100 in the file and then fails;
        // a shorter write goes in whole and still fails.
        const size_t part = std::min(fs_.partial_bytes(), data.size());
        if (part > 0) (void)target_->WriteAt(offset, data.first(part));
        break;
      }
      case Verdict::kFullWrite: {
        int64_t length = 0;
        // The length is asked of the real file, so this question is not counted. If it cannot be
        // had, the file is taken as empty and a write with any data fails.
        if (!target_->Length(&length).ok()) length = 0;
        // In a file of 1000 bytes, 300 bytes at 700 end exactly at its length and succeed. The
        // same 300 at 900 put down the first 100 and fail, since the other 200 would need new
        // space.
        if (offset + static_cast<int64_t>(data.size()) <= length) return target_->WriteAt(offset, data);
        // What lies inside the file's former length still fits.
        if (offset < length) (void)target_->WriteAt(offset, data.first(static_cast<size_t>(length - offset)));
        if (error == 0) error = ENOSPC;
        break;
      }
      case Verdict::kDoThenFail: {
        Status done = target_->WriteAt(offset, data);
        // A real failure is returned as it is and not through Fired, so the record of what fired
        // holds injected faults alone.
        if (!done.ok()) return done;
        break;
      }
      case Verdict::kFail:
        break;
    }
    return fs_.Fired(Call::kWrite, name(), FileOperation::kWrite, error);
  }

  Status Length(int64_t* length) override {
    int error = 0;
    if (fs_.Next(Call::kLength, name(), &error) != Verdict::kPass) {
      return fs_.Fired(Call::kLength, name(), FileOperation::kLength, error);
    }
    return target_->Length(length);
  }

  Status Flush() override {
    int error = 0;
    const Verdict verdict = fs_.Next(Call::kFlush, name(), &error);
    // Next gives the full-disk verdict to writes alone; accepting it here as a pass keeps to the
    // rule that a full disk does not hinder a flush.
    if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target_->Flush();
    if (verdict == Verdict::kDoThenFail) (void)target_->Flush();
    return fs_.Fired(Call::kFlush, name(), FileOperation::kFlush, error);
  }

  Status Truncate(int64_t length) override {
    int error = 0;
    const Verdict verdict = fs_.Next(Call::kTruncate, name(), &error);
    if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target_->Truncate(length);
    if (verdict == Verdict::kDoThenFail) (void)target_->Truncate(length);
    return fs_.Fired(Call::kTruncate, name(), FileOperation::kTruncate, error);
  }

  // The verdict changes just the status that is reported: the real file is closed in each case,
  // and an injected error takes the place of the real result.
  Status Close() override {
    // The descriptor is released whatever close() reports.
    Status real = target_->Close();
    int error = 0;
    const Verdict verdict = fs_.Next(Call::kClose, name(), &error);
    if (verdict != Verdict::kPass && verdict != Verdict::kFullWrite) {
      return fs_.Fired(Call::kClose, name(), FileOperation::kClose, error);
    }
    return real;
  }

  const std::string& name() const override { return target_->name(); }
  // Passed on, neither counted nor failed: the folder guard asks it of its lock file.
  Status StillNamed(bool* still) override { return target_->StillNamed(still); }

 private:
  FaultInjectingFileSystem& fs_;
  std::unique_ptr<storage::File> target_;
};

}  // namespace

FaultInjectingFileSystem::FaultInjectingFileSystem(storage::FileSystem& target) : FileSystemWrapper(target) {}

void FaultInjectingFileSystem::Arm(const Fault& fault) {
  // Must come before the fault is stored, because it also disarms whatever fault is set. With the
  // counts at zero, the fault's position is counted from this moment.
  ResetCounts();
  fault_ = fault;
}

void FaultInjectingFileSystem::FailCall(Call kind, int64_t k, int error, size_t partial_bytes) {
  fault_ = {partial_bytes > 0 ? FaultKind::kShortWrite : FaultKind::kFailOnce, k, error, partial_bytes, kind};
  // Unlike Arm, this keeps the counts and the log, so the position is measured from here. After 7
  // writes, k = 2 makes the ninth write fail: 9 - 7 = 2.
  base_count_ = calls(kind);
  sticky_kind_ = false;
  fired_ = false;
  fired_error_ = 0;
  failed_files_.clear();
}

void FaultInjectingFileSystem::FailFrom(Call kind, int64_t k, int error) {
  // Sets the starting count and clears the old record; the two lines after it must follow, since
  // it also sets the kind of fault and clears sticky_kind_.
  FailCall(kind, k, error);
  fault_.kind = FaultKind::kDiskGone;
  sticky_kind_ = true;
}

// Position 0 means no fault. Counts, log and the record of what fired stay readable.
void FaultInjectingFileSystem::ClearFaults() { fault_.at = 0; }

// Takes no lock, because Next calls it while holding mutex_, and a std::mutex must not be locked
// twice by one thread.
int64_t FaultInjectingFileSystem::calls(Call kind) const { return counts_[static_cast<int>(kind)]; }

void FaultInjectingFileSystem::ResetCounts() {
  std::fill(std::begin(counts_), std::end(counts_), 0);
  log_.clear();
  fault_.at = 0;
  base_count_ = 0;
  sticky_kind_ = false;
  fired_ = false;
  fired_error_ = 0;
  failed_files_.clear();
}

// Decides the fate of one call. Counting and logging come before the check for a fault, so a run
// without one still yields the full totals and log, from which a test can choose positions to
// fail.
Verdict FaultInjectingFileSystem::Next(Call call, const std::string& file, int* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++counts_[static_cast<int>(Call::kAny)];
  ++counts_[static_cast<int>(call)];
  log_.push_back({call, file});
  if (fault_.at == 0) return Verdict::kPass;
  const bool counted = fault_.counted == Call::kAny || fault_.counted == call;
  // Grows with calls of the counted kind alone, so it keeps its value while other calls go by.
  const int64_t n = calls(fault_.counted) - base_count_;
  *error = fault_.error;
  switch (fault_.kind) {
    case FaultKind::kFailOnce:
      // Without the test of counted, calls of other kinds that follow the failed one would fail
      // too, as n still equals the position then.
      return counted && n == fault_.at ? Verdict::kFail : Verdict::kPass;
    case FaultKind::kShortWrite:
      if (!counted || n != fault_.at) return Verdict::kPass;
      // A call that carries no data cannot be cut short, so it fails outright.
      return call == Call::kWrite ? Verdict::kShort : Verdict::kFail;
    case FaultKind::kDoneThenFail:
      return counted && n == fault_.at ? Verdict::kDoThenFail : Verdict::kPass;
    case FaultKind::kDiskFull:
      // The position may fall on a call of another kind: with 5 over all calls, a flush as call 5
      // passes and a write as call 6 meets the full disk.
      return n >= fault_.at && call == Call::kWrite ? Verdict::kFullWrite : Verdict::kPass;
    case FaultKind::kDiskGone:
      // A fault set by FailFrom strikes its own kind alone; one without sticky_kind_ fails calls
      // of every kind once the position is reached.
      if (sticky_kind_ && !counted) return Verdict::kPass;
      return n >= fault_.at ? Verdict::kFail : Verdict::kPass;
  }
  return Verdict::kPass;
}

// Builds the error for an injected fault and keeps the first call and its error; later failures,
// as on a disk that is gone, add only their file names. It locks anew, Next having released the
// mutex on return.
Status FaultInjectingFileSystem::Fired(Call call, const std::string& file, FileOperation operation, int error) {
  std::lock_guard<std::mutex> lock(mutex_);
  failed_files_.insert(file);
  if (!fired_) {
    fired_ = true;
    fired_call_ = {call, file};
    fired_error_ = error;
  }
  return Status::IOError(file, operation, error);
}

Status FaultInjectingFileSystem::Open(const std::string& name, storage::OpenMode mode,
                                      std::unique_ptr<storage::File>* file) {
  int error = 0;
  const Verdict verdict = Next(Call::kOpen, name, &error);
  if (verdict == Verdict::kFail || verdict == Verdict::kShort) {
    return Fired(Call::kOpen, name, FileOperation::kOpen, error);
  }
  std::unique_ptr<storage::File> real;
  Status status = target().Open(name, mode, &real);
  // The caller's pointer is set only on success, so after a real or an injected failure it holds
  // what it held before.
  if (!status.ok()) return status;
  if (verdict == Verdict::kDoThenFail) {
    // Opened (and perhaps created or emptied), then reported as failed: a new file that
    // kCreateNew made is there, as after a network mount's answer to a create is lost.
    (void)real->Close();
    return Fired(Call::kOpen, name, FileOperation::kOpen, error);
  }
  *file = std::make_unique<FaultInjectingFile>(*this, std::move(real));
  return Status::OK();
}

Status FaultInjectingFileSystem::Exists(const std::string& name, bool* exists) {
  int error = 0;
  const Verdict verdict = Next(Call::kExists, name, &error);
  // A question changes nothing on the disk, so done-then-failed is treated as a plain failure and
  // the answer is left unset.
  if (verdict != Verdict::kPass && verdict != Verdict::kFullWrite) {
    return Fired(Call::kExists, name, FileOperation::kExists, error);
  }
  return target().Exists(name, exists);
}

Status FaultInjectingFileSystem::Rename(const std::string& from, const std::string& to) {
  int error = 0;
  // Counted and logged under the new name, which is the name ChangesNotMadeDurable expects in the
  // folder flush that follows.
  const Verdict verdict = Next(Call::kRename, to, &error);
  if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target().Rename(from, to);
  if (verdict == Verdict::kDoThenFail) {
    Status done = target().Rename(from, to);
    if (!done.ok()) return done;
  }
  return Fired(Call::kRename, to, FileOperation::kRename, error);
}

Status FaultInjectingFileSystem::Remove(const std::string& name) {
  int error = 0;
  const Verdict verdict = Next(Call::kRemove, name, &error);
  if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target().Remove(name);
  if (verdict == Verdict::kDoThenFail) {
    Status done = target().Remove(name);
    if (!done.ok()) return done;
  }
  return Fired(Call::kRemove, name, FileOperation::kRemove, error);
}

Status FaultInjectingFileSystem::SyncFolder(const std::string& changed) {
  int error = 0;
  const Verdict verdict = Next(Call::kSyncFolder, changed, &error);
  if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target().SyncFolder(changed);
  // The real result is dropped, since a failure is reported either way.
  if (verdict == Verdict::kDoThenFail) (void)target().SyncFolder(changed);
  return Fired(Call::kSyncFolder, changed, FileOperation::kSyncFolder, error);
}

Status FaultInjectingFileSystem::OpenLocked(const std::string& name, std::unique_ptr<storage::File>* file) {
  int error = 0;
  const Verdict verdict = Next(Call::kLock, name, &error);
  if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target().OpenLocked(name, file);
  // The lock is not taken under any failing verdict, done-then-failed included. On a pass the
  // caller gets the target's own file, so later calls on it are neither counted nor failed.
  return Fired(Call::kLock, name, FileOperation::kLock, error);
}

}  // namespace testing_support

namespace testing_support {

// A folder made or removed, then reported as failed: as a rename that took place.
Status FaultInjectingFileSystem::MakeFolder(const std::string& name) {
  int error = 0;
  const Verdict verdict = Next(Call::kMakeFolder, name, &error);
  if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target().MakeFolder(name);
  if (verdict == Verdict::kDoThenFail) {
    Status done = target().MakeFolder(name);
    if (!done.ok()) return done;
  }
  return Fired(Call::kMakeFolder, name, FileOperation::kMakeFolder, error);
}

Status FaultInjectingFileSystem::ListFolder(const std::string& name, std::vector<storage::FolderEntry>* entries) {
  int error = 0;
  const Verdict verdict = Next(Call::kListFolder, name, &error);
  if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target().ListFolder(name, entries);
  // Emptied so that a caller who reuses the vector does not take old entries for the result of a
  // failed listing.
  entries->clear();
  return Fired(Call::kListFolder, name, FileOperation::kListFolder, error);
}

Status FaultInjectingFileSystem::RemoveFolder(const std::string& name) {
  int error = 0;
  const Verdict verdict = Next(Call::kRemoveFolder, name, &error);
  if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target().RemoveFolder(name);
  // The folder is really gone when the failure is reported, so a caller that tries again meets a
  // missing folder. If the real removal fails, its own error is returned instead.
  if (verdict == Verdict::kDoThenFail) {
    Status done = target().RemoveFolder(name);
    if (!done.ok()) return done;
  }
  return Fired(Call::kRemoveFolder, name, FileOperation::kRemoveFolder, error);
}

}  // namespace testing_support
