#pragma once
// A file system that passes every call to the real one but can make the k-th call of
// a kind fail with a chosen error, as a full disk or a pulled cable would.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/file_system.h"

namespace testing_support {

enum class Call { kAny, kOpen, kExists, kRename, kRemove, kRead, kWrite, kLength, kFlush, kTruncate, kClose };

const char* CallName(Call call);

struct CallRecord {
  Call call;
  std::string file;
};

class FaultInjectingFileSystem : public storage::FileSystemWrapper {
 public:
  explicit FaultInjectingFileSystem(storage::FileSystem& target = storage::RealFileSystem());

  // The k-th call (from 1, counted from now) of this kind fails with `error`. A failing
  // write first writes `partial_bytes` of its data for real, as a short write does.
  void FailCall(Call kind, int64_t k, int error, size_t partial_bytes = 0);
  // Every call of this kind fails from the k-th on (a disk that stays full).
  void FailFrom(Call kind, int64_t k, int error);
  void ClearFaults();

  bool fault_fired() const { return fired_; }
  // The call that failed last.
  const CallRecord& fired_call() const { return fired_call_; }
  int64_t calls(Call kind = Call::kAny) const;
  const std::vector<CallRecord>& log() const { return log_; }
  void ResetCounts();

  storage::Status Open(const std::string& name, storage::OpenMode mode,
                       std::unique_ptr<storage::File>* file) override;
  storage::Status Exists(const std::string& name, bool* exists) override;
  storage::Status Rename(const std::string& from, const std::string& to) override;
  storage::Status Remove(const std::string& name) override;

  // Counts a call and tells whether it must fail (and with which error).
  bool ShouldFail(Call call, const std::string& file, int* error, size_t* partial_bytes);

 private:
  Call kind_ = Call::kAny;
  int64_t fail_at_ = 0;  // 0: no fault armed
  bool sticky_ = false;
  int error_ = 0;
  size_t partial_bytes_ = 0;
  bool fired_ = false;
  CallRecord fired_call_{Call::kAny, {}};
  int64_t counts_[11] = {};
  std::vector<CallRecord> log_;
};

}  // namespace testing_support
