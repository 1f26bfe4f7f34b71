// What the second program does in each role (see child_process.h).
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "child_process.h"
#include "storage/file_system.h"
#include "storage/folder_guard.h"
#include "store/sample_sale.h"

namespace windows_tests {
namespace {

using storage::File;
using storage::FileSystem;
using storage::OpenMode;
using storage::Status;

// Ends the process without warning just before its k-th file call, as a power cut or
// the task manager would between two calls: no destructor, no flush, no clean-up.
class StopBeforeCall {
 public:
  explicit StopBeforeCall(long stop_at) : stop_at_(stop_at) {}
  void Tick() {
    if (++calls_ == stop_at_) TerminateProcess(GetCurrentProcess(), kStopped);
  }

 private:
  long stop_at_;
  long calls_ = 0;
};

class StoppingFile final : public File {
 public:
  StoppingFile(StopBeforeCall& stop, std::unique_ptr<File> target) : stop_(stop), target_(std::move(target)) {}
  Status ReadAt(int64_t offset, std::span<uint8_t> out, size_t* got) override {
    stop_.Tick();
    return target_->ReadAt(offset, out, got);
  }
  Status WriteAt(int64_t offset, std::span<const uint8_t> data) override {
    stop_.Tick();
    return target_->WriteAt(offset, data);
  }
  Status Length(int64_t* length) override {
    stop_.Tick();
    return target_->Length(length);
  }
  Status Flush() override {
    stop_.Tick();
    return target_->Flush();
  }
  Status Truncate(int64_t length) override {
    stop_.Tick();
    return target_->Truncate(length);
  }
  Status Close() override {
    stop_.Tick();
    return target_->Close();
  }
  const std::string& name() const override { return target_->name(); }
  Status StillNamed(bool* still) override { return target_->StillNamed(still); }

 private:
  StopBeforeCall& stop_;
  std::unique_ptr<File> target_;
};

class StoppingFileSystem final : public storage::FileSystemWrapper {
 public:
  explicit StoppingFileSystem(long stop_at) : FileSystemWrapper(storage::RealFileSystem()), stop_(stop_at) {}
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override {
    stop_.Tick();
    std::unique_ptr<File> opened;
    Status status = target().Open(name, mode, &opened);
    if (status.ok()) *file = std::make_unique<StoppingFile>(stop_, std::move(opened));
    return status;
  }
  Status Exists(const std::string& name, bool* exists) override {
    stop_.Tick();
    return target().Exists(name, exists);
  }
  Status Rename(const std::string& from, const std::string& to) override {
    stop_.Tick();
    return target().Rename(from, to);
  }
  Status Remove(const std::string& name) override {
    stop_.Tick();
    return target().Remove(name);
  }
  Status SyncFolder(const std::string& changed) override {
    stop_.Tick();
    return target().SyncFolder(changed);
  }

 private:
  StopBeforeCall stop_;
};

int LockExitCode(const Status& status) {
  if (status.ok()) return kLocked;
  return status.error_code() == EAGAIN ? kRefusedAsInUse : kOtherFailure;
}

// A lock must keep others out of the lock, not out of the file's contents.
bool CanRead(const std::string& name) {
  std::unique_ptr<File> file;
  if (!storage::RealFileSystem().Open(name, OpenMode::kReadOnly, &file).ok()) return false;
  uint8_t byte[1];
  size_t got = 0;
  return file->ReadAt(0, byte, &got).ok();
}

int TryLock(const std::string& name) {
  std::unique_ptr<storage::FileLock> lock;
  const int code = LockExitCode(storage::RealFileSystem().LockExclusive(name, &lock));
  if (code == kRefusedAsInUse && !CanRead(name)) return kCouldNotRead;
  return code;
}

// Takes the lock, says so with a second file, and keeps it until ended from outside.
int HoldLock(const std::string& name) {
  std::unique_ptr<storage::FileLock> lock;
  const int code = LockExitCode(storage::RealFileSystem().LockExclusive(name, &lock));
  if (code != kLocked) return code;
  std::ofstream(name + ".held") << "held";
  Sleep(INFINITE);
  return code;
}

// Tries to take the data folder as a second start does; refused, it must have read the
// holder's note, whose computer is `holder_host`.
int TryGuard(const std::string& holder_host) {
  storage::FolderGuard guard(storage::RealFileSystem());
  switch (guard.Take({"segundo", "ana", static_cast<int64_t>(GetCurrentProcessId()), 1766390300})) {
    case storage::GuardOutcome::kTaken:
      return kLocked;
    case storage::GuardOutcome::kInUse:
      return guard.holder().host == holder_host ? kRefusedAsInUse : kCouldNotRead;
    default:
      return kOtherFailure;
  }
}

int SaleStoppedBeforeCall(long stop_at) {
  testing_support::SampleSale sample;
  StoppingFileSystem fs(stop_at);
  return store::RecordSale(fs, sample.sale()).status.ok() ? kSaleRecorded : kSaleFailed;
}

}  // namespace

int RunChild(const std::string& role, const std::string& argument) {
  if (role == "try-lock") return TryLock(argument);
  if (role == "hold-lock") return HoldLock(argument);
  if (role == "try-guard") return TryGuard(argument);
  if (role == "sale-stopped-before-call") return SaleStoppedBeforeCall(std::strtol(argument.c_str(), nullptr, 10));
  return kUnknownRole;
}

}  // namespace windows_tests
