/*
 * Passes file operations through to a wrapped file system and makes chosen ones go wrong, so a
 * test can break an action at each of its calls in turn. Every operation, on the file system or on
 * an open file, first goes through Next, which logs it, takes the log's length as its number and
 * answers with a verdict that the operation carries out. Open hands out SweepFile wrappers that
 * share the same log and fault, so calls on several files form one sequence. An injected failure
 * is noted before it is returned, and only the first one since arming is kept. Arm must come
 * before the calls to be counted, since it empties the log.
 */
#include "reliability/sweep_file_system.h"

#include <algorithm>
#include <cerrno>

namespace reliability {

using storage::FileOperation;
using storage::Status;

const char* CallName(Call call) {
  switch (call) {
    case Call::kOpen: return "open";
    case Call::kExists: return "exists";
    case Call::kRename: return "rename";
    case Call::kRemove: return "remove";
    case Call::kRead: return "read";
    case Call::kWrite: return "write";
    case Call::kLength: return "length";
    case Call::kFlush: return "flush";
    case Call::kTruncate: return "truncate";
    case Call::kClose: return "close";
  }
  return "?";
}

const char* FaultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kFailOnce: return "fails";
    case FaultKind::kShortWrite: return "short write";
    case FaultKind::kDoneThenFail: return "done, then fails";
    case FaultKind::kDiskFull: return "disk full from";
    case FaultKind::kDiskGone: return "disk gone from";
  }
  return "?";
}

void SweepFileSystem::Arm(const Fault& fault) {
  fault_ = fault;
  // A fault with at = 0 injects nothing but still clears the log, which gives a plain count of the
  // calls that follow.
  armed_ = fault.at > 0;
  fired_ = false;
  fired_error_ = 0;
  log_.clear();
}

// The log and the record of what fired stay readable; later calls pass but are still logged.
void SweepFileSystem::Disarm() { armed_ = false; }

// Logging comes before the armed test, so unarmed calls are counted too. When unarmed, *error is
// left as the caller set it.
SweepFileSystem::Verdict SweepFileSystem::Next(Call call, const std::string& file, int* error) {
  log_.push_back({call, file});
  if (!armed_) return Verdict::kPass;
  const int64_t n = static_cast<int64_t>(log_.size());
  Verdict verdict = Verdict::kPass;
  switch (fault_.kind) {
    case FaultKind::kFailOnce:
      // With at = 3, calls 1 and 2 pass, call 3 fails and call 4 passes again, so a retry can
      // succeed.
      if (n == fault_.at) verdict = Verdict::kFail;
      break;
    case FaultKind::kShortWrite:
      // Only a write can be cut short; any other call with that number simply fails.
      if (n == fault_.at) verdict = call == Call::kWrite ? Verdict::kShort : Verdict::kFail;
      break;
    case FaultKind::kDoneThenFail:
      if (n == fault_.at) verdict = Verdict::kDoThenFail;
      break;
    case FaultKind::kDiskFull:
      // Next does not know file lengths, so this only marks the write; WriteAt decides whether it
      // fits.
      if (n >= fault_.at && call == Call::kWrite) verdict = Verdict::kFullWrite;
      break;
    case FaultKind::kDiskGone:
      if (n >= fault_.at) verdict = Verdict::kFail;
      break;
  }
  *error = fault_.error;
  return verdict;
}

namespace {

// Later failures are ignored: with kDiskGone every following call fails too, and the record must
// keep naming the one that started it.
void NoteFired(bool* fired, CallRecord* record, int* fired_error, Call call, const std::string& file, int error) {
  if (*fired) return;
  *fired = true;
  *record = {call, file};
  *fired_error = error;
}

}  // namespace

// An open file whose calls are counted by the SweepFileSystem that opened it. It owns the real
// file but only refers to that file system, which must outlive it.
class SweepFile final : public storage::File {
 public:
  SweepFile(SweepFileSystem& fs, std::unique_ptr<storage::File> target) : fs_(fs), target_(std::move(target)) {}

  Status ReadAt(int64_t offset, std::span<uint8_t> out, size_t* got) override {
    int error = 0;
    // Every verdict other than kPass fails without reading, kDoThenFail included.
    if (fs_.Next(Call::kRead, name(), &error) != SweepFileSystem::Verdict::kPass) {
      *got = 0;
      return Fired(Call::kRead, FileOperation::kRead, error);
    }
    return target_->ReadAt(offset, out, got);
  }

  Status WriteAt(int64_t offset, std::span<const uint8_t> data) override {
    int error = 0;
    switch (fs_.Next(Call::kWrite, name(), &error)) {
      case SweepFileSystem::Verdict::kPass:
        return target_->WriteAt(offset, data);
      case SweepFileSystem::Verdict::kShort: {
        // Capped at the data's size: with partial_bytes = 5 and 3 bytes of data, all 3 are written
        // and the call still fails.
        const size_t part = std::min(fs_.fault_.partial_bytes, data.size());
        if (part > 0) (void)target_->WriteAt(offset, data.first(part));
        return Fired(Call::kWrite, FileOperation::kWrite, error);
      }
      case SweepFileSystem::Verdict::kFullWrite: {
        int64_t length = 0;
        // Asks the real file directly, so this query is not logged and does not shift the numbers
        // of later calls. If it fails, the file counts as empty and a write with data is refused.
        if (!target_->Length(&length).ok()) length = 0;
        const int64_t end = offset + static_cast<int64_t>(data.size());
        // For a file of 100 bytes, 30 bytes at offset 60 end at 90 and are written normally, with
        // nothing noted as fired. At offset 90 they would end at 120, so the first 10 are written
        // and the call fails with ENOSPC, whatever error the fault carries.
        if (end <= length) return target_->WriteAt(offset, data);
        // What lies inside the file's former length still fits.
        if (offset < length) (void)target_->WriteAt(offset, data.first(static_cast<size_t>(length - offset)));
        return Fired(Call::kWrite, FileOperation::kWrite, ENOSPC);
      }
      case SweepFileSystem::Verdict::kDoThenFail: {
        Status done = target_->WriteAt(offset, data);
        // A genuine failure is returned as it is and not noted as fired, since the injected one
        // never took place.
        if (!done.ok()) return done;
        return Fired(Call::kWrite, FileOperation::kWrite, error);
      }
      case SweepFileSystem::Verdict::kFail:
        break;
    }
    return Fired(Call::kWrite, FileOperation::kWrite, error);
  }

  Status Length(int64_t* length) override {
    int error = 0;
    if (fs_.Next(Call::kLength, name(), &error) != SweepFileSystem::Verdict::kPass) {
      return Fired(Call::kLength, FileOperation::kLength, error);
    }
    return target_->Length(length);
  }

  Status Flush() override {
    int error = 0;
    const auto verdict = fs_.Next(Call::kFlush, name(), &error);
    if (verdict == SweepFileSystem::Verdict::kPass) return target_->Flush();
    // The real result is dropped here, so the injected error is reported even if the flush itself
    // failed.
    if (verdict == SweepFileSystem::Verdict::kDoThenFail) (void)target_->Flush();
    return Fired(Call::kFlush, FileOperation::kFlush, error);
  }

  Status Truncate(int64_t length) override {
    int error = 0;
    const auto verdict = fs_.Next(Call::kTruncate, name(), &error);
    if (verdict == SweepFileSystem::Verdict::kPass) return target_->Truncate(length);
    if (verdict == SweepFileSystem::Verdict::kDoThenFail) (void)target_->Truncate(length);
    return Fired(Call::kTruncate, FileOperation::kTruncate, error);
  }

  Status Close() override {
    int error = 0;
    // The descriptor is released whatever close() reports.
    Status real = target_->Close();
    // Asked only after the real close, so an injected failure replaces the real result but leaves
    // no file open.
    if (fs_.Next(Call::kClose, name(), &error) != SweepFileSystem::Verdict::kPass) {
      return Fired(Call::kClose, FileOperation::kClose, error);
    }
    return real;
  }

  const std::string& name() const override { return target_->name(); }

 private:
  // Notes the failure in the owning file system and builds the status, so both carry the same
  // error and file name.
  Status Fired(Call call, FileOperation operation, int error) {
    NoteFired(&fs_.fired_, &fs_.fired_call_, &fs_.fired_error_, call, name(), error);
    return Status::IOError(name(), operation, error);
  }

  SweepFileSystem& fs_;
  std::unique_ptr<storage::File> target_;
};

Status SweepFileSystem::Open(const std::string& name, storage::OpenMode mode, std::unique_ptr<storage::File>* file) {
  int error = 0;
  const Verdict verdict = Next(Call::kOpen, name, &error);
  // Fails before the real file system is touched: nothing is created or emptied, and *file keeps
  // its value.
  if (verdict == Verdict::kFail || verdict == Verdict::kShort) {
    NoteFired(&fired_, &fired_call_, &fired_error_, Call::kOpen, name, error);
    return Status::IOError(name, FileOperation::kOpen, error);
  }
  std::unique_ptr<storage::File> real;
  Status status = target().Open(name, mode, &real);
  if (!status.ok()) return status;
  if (verdict == Verdict::kDoThenFail) {
    // Opened (and perhaps created or emptied), then reported as failed.
    (void)real->Close();
    NoteFired(&fired_, &fired_call_, &fired_error_, Call::kOpen, name, error);
    return Status::IOError(name, FileOperation::kOpen, error);
  }
  *file = std::make_unique<SweepFile>(*this, std::move(real));
  return Status::OK();
}

Status SweepFileSystem::Exists(const std::string& name, bool* exists) {
  int error = 0;
  // A query changes nothing on disk, so kDoThenFail is treated as a plain failure and *exists is
  // not set.
  if (Next(Call::kExists, name, &error) != Verdict::kPass) {
    NoteFired(&fired_, &fired_call_, &fired_error_, Call::kExists, name, error);
    return Status::IOError(name, FileOperation::kExists, error);
  }
  return target().Exists(name, exists);
}

Status SweepFileSystem::Rename(const std::string& from, const std::string& to) {
  int error = 0;
  // Logged and reported under the new name; the old one appears in neither the log nor the error.
  const Verdict verdict = Next(Call::kRename, to, &error);
  if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target().Rename(from, to);
  if (verdict == Verdict::kDoThenFail) {
    Status done = target().Rename(from, to);
    if (!done.ok()) return done;
  }
  NoteFired(&fired_, &fired_call_, &fired_error_, Call::kRename, to, error);
  return Status::IOError(to, FileOperation::kRename, error);
}

Status SweepFileSystem::Remove(const std::string& name) {
  int error = 0;
  const Verdict verdict = Next(Call::kRemove, name, &error);
  if (verdict == Verdict::kPass || verdict == Verdict::kFullWrite) return target().Remove(name);
  // The file is really gone by the time the error is returned, so the caller sees a failure whose
  // effect has already happened.
  if (verdict == Verdict::kDoThenFail) {
    Status done = target().Remove(name);
    if (!done.ok()) return done;
  }
  NoteFired(&fired_, &fired_call_, &fired_error_, Call::kRemove, name, error);
  return Status::IOError(name, FileOperation::kRemove, error);
}

}  // namespace reliability
