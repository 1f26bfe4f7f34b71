#pragma once
// A file system for the fault sweep: every call goes to the real one, and one chosen
// call (counted from 1) goes wrong in one of the ways a real disk goes wrong:
//   kFailOnce      the call fails with an error and does nothing;
//   kShortWrite    a write puts its first bytes on the disk, then fails;
//   kDoneThenFail  a rename or removal takes place, then fails (a folder that cannot
//                  be synced after the change, as the real file system reports it);
//   kDiskFull      from that call on, every write that would make a file longer puts
//                  what fits (nothing past the former end) and fails with ENOSPC;
//                  overwriting, truncating, renaming and removing still work;
//   kDiskGone      from that call on, every call fails with the error.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/file_system.h"

namespace reliability {

enum class Call { kOpen, kExists, kRename, kRemove, kRead, kWrite, kLength, kFlush, kTruncate, kClose };

const char* CallName(Call call);

enum class FaultKind { kFailOnce, kShortWrite, kDoneThenFail, kDiskFull, kDiskGone };

const char* FaultKindName(FaultKind kind);

struct Fault {
  FaultKind kind = FaultKind::kFailOnce;
  int64_t at = 0;  // the call, from 1; 0 for none
  int error = 0;
  size_t partial_bytes = 0;  // kShortWrite
};

struct CallRecord {
  Call call;
  std::string file;  // the name a failure of this call reports
};

class SweepFileSystem : public storage::FileSystemWrapper {
 public:
  explicit SweepFileSystem(storage::FileSystem& target = storage::RealFileSystem())
      : FileSystemWrapper(target) {}

  // Arms a fault, counting calls afresh from now.
  void Arm(const Fault& fault);
  void Disarm();

  bool fired() const { return fired_; }
  // The first call that went wrong, and its error.
  const CallRecord& fired_call() const { return fired_call_; }
  int fired_error() const { return fired_error_; }
  const std::vector<CallRecord>& log() const { return log_; }

  storage::Status Open(const std::string& name, storage::OpenMode mode,
                       std::unique_ptr<storage::File>* file) override;
  storage::Status Exists(const std::string& name, bool* exists) override;
  storage::Status Rename(const std::string& from, const std::string& to) override;
  storage::Status Remove(const std::string& name) override;

  // What the call now made must do.
  enum class Verdict { kPass, kFail, kShort, kDoThenFail, kFullWrite };
  Verdict Next(Call call, const std::string& file, int* error);

 private:
  Fault fault_;
  bool armed_ = false;
  bool fired_ = false;
  CallRecord fired_call_{Call::kOpen, {}};
  int fired_error_ = 0;
  std::vector<CallRecord> log_;

  friend class SweepFile;
};

}  // namespace reliability
