#pragma once
// A file system that passes every call to the real one but makes one chosen call go
// wrong in one of the ways a real disk goes wrong:
//   kFailOnce      the call fails with an error and does nothing;
//   kShortWrite    a write puts its first bytes on the disk, then fails (other calls
//                  simply fail);
//   kDoneThenFail  the call takes place, then reports a failure (a flush that the disk
//                  did not confirm, a rename answered twice on a network mount);
//   kDiskFull      from that call on, every write that would make a file longer puts
//                  what fits (nothing past the former end) and fails with the
//                  fault's error (ENOSPC when it gives none);
//                  everything else still works;
//   kDiskGone      from that call on, every call fails with the error.
// Calls are counted from 1 when the fault is armed: all calls, or those of one kind.
// Calls may come from several threads (a copy reads for its digest beside its copy);
// they are then counted and logged in the order they reach it.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "storage/file_system.h"

namespace testing_support {

enum class Call {
  kAny,
  kOpen,
  kExists,
  kRename,
  kRemove,
  kSyncFolder,
  kRead,
  kWrite,
  kLength,
  kFlush,
  kTruncate,
  kClose,
  kLock,
  kMakeFolder,
  kListFolder,
  kRemoveFolder,
};
inline constexpr int kCallKinds = static_cast<int>(Call::kRemoveFolder) + 1;
const char* CallName(Call call);

enum class FaultKind { kFailOnce, kShortWrite, kDoneThenFail, kDiskFull, kDiskGone };
const char* FaultKindName(FaultKind kind);

struct Fault {
  FaultKind kind = FaultKind::kFailOnce;
  int64_t at = 0;  // the call, from 1; 0 for no fault
  int error = 0;
  size_t partial_bytes = 0;   // kShortWrite
  Call counted = Call::kAny;  // the kind of call that `at` counts
};

struct CallRecord {
  Call call;
  std::string file;  // the name a failure of this call reports
};

// What a log leaves to be lost in a power cut, one line each; empty when nothing: a
// file written or cut and not flushed before the next rename or removal (which may
// make that change count) or before the end; a rename or removal, or a folder made or
// removed, not followed at once by a flush of the folder for the same name.
std::string ChangesNotMadeDurable(const std::vector<CallRecord>& log);

class FaultInjectingFileSystem : public storage::FileSystemWrapper {
 public:
  explicit FaultInjectingFileSystem(storage::FileSystem& target = storage::RealFileSystem());

  // Arms a fault, counting calls (and logging them) afresh from now.
  void Arm(const Fault& fault);
  // The k-th call of this kind from now fails with `error`, after writing
  // `partial_bytes` of its data when it is a write.
  void FailCall(Call kind, int64_t k, int error, size_t partial_bytes = 0);
  // Every call of this kind fails from the k-th on.
  void FailFrom(Call kind, int64_t k, int error);
  void ClearFaults();

  bool fault_fired() const { return fired_; }
  // The first call that went wrong since the fault was armed, and its error.
  const CallRecord& fired_call() const { return fired_call_; }
  int fired_error() const { return fired_error_; }
  // Every file that a call went wrong on since the fault was armed.
  const std::set<std::string>& failed_files() const { return failed_files_; }
  int64_t calls(Call kind = Call::kAny) const;
  const std::vector<CallRecord>& log() const { return log_; }
  void ResetCounts();

  storage::Status Open(const std::string& name, storage::OpenMode mode, std::unique_ptr<storage::File>* file) override;
  storage::Status Exists(const std::string& name, bool* exists) override;
  storage::Status Rename(const std::string& from, const std::string& to) override;
  storage::Status Remove(const std::string& name) override;
  storage::Status SyncFolder(const std::string& changed) override;
  // Fails as a whole (any kind of fault fails it with its error); the calls on the locked
  // file itself go to the real file and are not counted.
  storage::Status OpenLocked(const std::string& name, std::unique_ptr<storage::File>* file) override;
  storage::Status MakeFolder(const std::string& name) override;
  storage::Status ListFolder(const std::string& name, std::vector<storage::FolderEntry>* entries) override;
  storage::Status RemoveFolder(const std::string& name) override;

  // What the call being made must do.
  enum class Verdict { kPass, kFail, kShort, kDoThenFail, kFullWrite };
  Verdict Next(Call call, const std::string& file, int* error);
  // Notes that a call went wrong and gives the failure it reports.
  storage::Status Fired(Call call, const std::string& file, storage::FileOperation operation, int error);
  size_t partial_bytes() const { return fault_.partial_bytes; }

 private:
  std::mutex mutex_;  // over what Next and Fired change
  Fault fault_;
  int64_t base_count_ = 0;    // calls of the counted kind made before the fault was armed
  bool sticky_kind_ = false;  // FailFrom: kDiskGone limited to one kind of call
  bool fired_ = false;
  CallRecord fired_call_{Call::kAny, {}};
  int fired_error_ = 0;
  std::set<std::string> failed_files_;
  int64_t counts_[kCallKinds] = {};
  std::vector<CallRecord> log_;
};

}  // namespace testing_support
