#include "support/fault_injecting_file_system.h"

#include <algorithm>

namespace testing_support {

using storage::FileOperation;
using storage::Status;

const char* CallName(Call call) {
  switch (call) {
    case Call::kAny: return "any";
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

namespace {

class FaultInjectingFile final : public storage::File {
 public:
  FaultInjectingFile(FaultInjectingFileSystem& fs, std::unique_ptr<storage::File> target)
      : fs_(fs), target_(std::move(target)) {}

  Status ReadAt(int64_t offset, std::span<uint8_t> out, size_t* got) override {
    if (Fails(Call::kRead, FileOperation::kRead)) {
      *got = 0;
      return failure_;
    }
    return target_->ReadAt(offset, out, got);
  }
  Status WriteAt(int64_t offset, std::span<const uint8_t> data) override {
    int error = 0;
    size_t partial = 0;
    if (fs_.ShouldFail(Call::kWrite, name(), &error, &partial)) {
      partial = std::min(partial, data.size());
      if (partial > 0) (void)target_->WriteAt(offset, data.subspan(0, partial));
      return Status::IOError(name(), FileOperation::kWrite, error);
    }
    return target_->WriteAt(offset, data);
  }
  Status Length(int64_t* length) override {
    if (Fails(Call::kLength, FileOperation::kLength)) return failure_;
    return target_->Length(length);
  }
  Status Flush() override {
    if (Fails(Call::kFlush, FileOperation::kFlush)) return failure_;
    return target_->Flush();
  }
  Status Truncate(int64_t length) override {
    if (Fails(Call::kTruncate, FileOperation::kTruncate)) return failure_;
    return target_->Truncate(length);
  }
  Status Close() override {
    // The descriptor is released whether or not the close reports a failure.
    Status real = target_->Close();
    if (Fails(Call::kClose, FileOperation::kClose)) return failure_;
    return real;
  }
  const std::string& name() const override { return target_->name(); }

 private:
  bool Fails(Call call, FileOperation operation) {
    int error = 0;
    size_t partial = 0;
    if (!fs_.ShouldFail(call, name(), &error, &partial)) return false;
    failure_ = Status::IOError(name(), operation, error);
    return true;
  }

  FaultInjectingFileSystem& fs_;
  std::unique_ptr<storage::File> target_;
  Status failure_;
};

}  // namespace

FaultInjectingFileSystem::FaultInjectingFileSystem(storage::FileSystem& target) : FileSystemWrapper(target) {}

void FaultInjectingFileSystem::FailCall(Call kind, int64_t k, int error, size_t partial_bytes) {
  kind_ = kind;
  fail_at_ = calls(kind) + k;
  sticky_ = false;
  error_ = error;
  partial_bytes_ = partial_bytes;
  fired_ = false;
}

void FaultInjectingFileSystem::FailFrom(Call kind, int64_t k, int error) {
  FailCall(kind, k, error);
  sticky_ = true;
}

void FaultInjectingFileSystem::ClearFaults() { fail_at_ = 0; }

int64_t FaultInjectingFileSystem::calls(Call kind) const { return counts_[static_cast<int>(kind)]; }

void FaultInjectingFileSystem::ResetCounts() {
  std::fill(std::begin(counts_), std::end(counts_), 0);
  log_.clear();
  fail_at_ = 0;
}

bool FaultInjectingFileSystem::ShouldFail(Call call, const std::string& file, int* error, size_t* partial_bytes) {
  ++counts_[static_cast<int>(Call::kAny)];
  ++counts_[static_cast<int>(call)];
  log_.push_back({call, file});
  if (fail_at_ == 0) return false;
  const int64_t count = calls(kind_);
  if (kind_ != Call::kAny && kind_ != call) return false;
  if (count == fail_at_ || (sticky_ && count > fail_at_)) {
    fired_ = true;
    fired_call_ = {call, file};
    *error = error_;
    *partial_bytes = partial_bytes_;
    return true;
  }
  return false;
}

Status FaultInjectingFileSystem::Open(const std::string& name, storage::OpenMode mode,
                                      std::unique_ptr<storage::File>* file) {
  int error = 0;
  size_t partial = 0;
  if (ShouldFail(Call::kOpen, name, &error, &partial)) return Status::IOError(name, FileOperation::kOpen, error);
  std::unique_ptr<storage::File> real;
  Status status = target().Open(name, mode, &real);
  if (!status.ok()) return status;
  *file = std::make_unique<FaultInjectingFile>(*this, std::move(real));
  return Status::OK();
}

Status FaultInjectingFileSystem::Exists(const std::string& name, bool* exists) {
  int error = 0;
  size_t partial = 0;
  if (ShouldFail(Call::kExists, name, &error, &partial)) return Status::IOError(name, FileOperation::kExists, error);
  return target().Exists(name, exists);
}

Status FaultInjectingFileSystem::Rename(const std::string& from, const std::string& to) {
  int error = 0;
  size_t partial = 0;
  if (ShouldFail(Call::kRename, to, &error, &partial)) return Status::IOError(to, FileOperation::kRename, error);
  return target().Rename(from, to);
}

Status FaultInjectingFileSystem::Remove(const std::string& name) {
  int error = 0;
  size_t partial = 0;
  if (ShouldFail(Call::kRemove, name, &error, &partial)) return Status::IOError(name, FileOperation::kRemove, error);
  return target().Remove(name);
}

}  // namespace testing_support
