#include "storage/folder_guard.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <string>

#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"

namespace storage {
namespace {

using testing_support::Bytes;
using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// The fields are host, user, pid and since; the two notes differ in all four, so a mix-up of
// holders cannot pass.
const HolderNote kMe{"mostrador-1", "ana", 4242, 1766390100};
const HolderNote kOther{"mostrador-2", "luis", 77, 1766300000};

std::string LockFileText() {
  const auto bytes = ReadBytes(kLockFileName);
  return std::string(bytes.begin(), bytes.end());
}

// The lock call failing as the systems report it; the lock file of an earlier holder
// is there, with its note.
struct RefusedLock {
  const char* what;
  int error;
  GuardOutcome outcome;
};
void PrintTo(const RefusedLock& c, std::ostream* os) { *os << c.what; }

class RefusedLocks : public ::testing::TestWithParam<RefusedLock> {
 protected:
  ScratchDir dir_;
};

TEST_P(RefusedLocks, AreToldApartAndTakeNothing) {
  const RefusedLock& c = GetParam();
  const std::string note = FormatHolderNote(kOther);
  WriteBytes(kLockFileName, Bytes(note));
  FaultInjectingFileSystem fs;
  fs.FailCall(Call::kLock, 1, c.error);
  FolderGuard guard(fs);

  EXPECT_EQ(guard.Take(kMe), c.outcome) << c.what;
  EXPECT_TRUE(fs.fault_fired());
  EXPECT_FALSE(guard.held());
  EXPECT_EQ(guard.failure().error_code(), c.error);
  EXPECT_EQ(guard.failure().file(), kLockFileName);
  // Only a folder in use has a holder to name; the lock file keeps its note.
  EXPECT_EQ(guard.holder(), c.outcome == GuardOutcome::kInUse ? kOther : HolderNote{});
  EXPECT_EQ(LockFileText(), note);
  EXPECT_EQ(FilesHere(), std::vector<std::string>{kLockFileName});
}

INSTANTIATE_TEST_SUITE_P(Errors, RefusedLocks,
                         ::testing::Values(RefusedLock{"held by another program", EAGAIN, GuardOutcome::kInUse},
                                           RefusedLock{"no locks on this file system", ENOLCK, GuardOutcome::kNoLocks},
                                           RefusedLock{"locks not supported", EOPNOTSUPP, GuardOutcome::kNoLocks},
                                           RefusedLock{"no permission", EACCES, GuardOutcome::kNoPermission},
                                           RefusedLock{"read-only file system", EROFS, GuardOutcome::kNoPermission},
                                           RefusedLock{"disk error", EIO, GuardOutcome::kNoLocks}),
                         [](const ::testing::TestParamInfo<RefusedLock>& p) {
                           std::string name = p.param.what;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(FolderGuard, HolderWritesItsNoteOverAnOldOneAndKeepsOthersOutUntilReleased) {
  ScratchDir dir;
  WriteBytes(kLockFileName, Bytes(FormatHolderNote({std::string(300, 'x'), "viejo", 1, 1})));
  auto first = std::make_unique<FolderGuard>(RealFileSystem());
  ASSERT_EQ(first->Take(kMe), GuardOutcome::kTaken);
  EXPECT_TRUE(first->held());
  EXPECT_EQ(LockFileText(), FormatHolderNote(kMe));

  // Another open file of the same process is kept out just as another process is.
  FolderGuard second(RealFileSystem());
  EXPECT_EQ(second.Take(kOther), GuardOutcome::kInUse);
  EXPECT_EQ(second.holder(), kMe);
  EXPECT_EQ(LockFileText(), FormatHolderNote(kMe));

  first.reset();
  EXPECT_EQ(second.Take(kOther), GuardOutcome::kTaken);
  EXPECT_EQ(LockFileText(), FormatHolderNote(kOther));
}

// A tool that visits a folder leaves it with the files it had: the lock file it made is
// removed when it lets the folder go, one that was there before stays; the program's
// guard keeps its lock file.
TEST(FolderGuard, ALockFileMadeForAVisitIsRemovedAndOneThatWasThereStays) {
  const struct {
    const char* what;
    bool there_before;
    LockFile lock_file;
    bool left_after;
  } cases[] = {
      {"a visit to a folder without one", false, LockFile::kRemovedIfMade, false},
      {"a visit to a folder with one", true, LockFile::kRemovedIfMade, true},
      {"the program", false, LockFile::kKept, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    if (c.there_before) WriteBytes(kLockFileName, Bytes(FormatHolderNote(kOther)));
    FolderGuard guard(RealFileSystem(), c.lock_file);
    ASSERT_EQ(guard.Take(kMe), GuardOutcome::kTaken);
    EXPECT_EQ(LockFileText(), FormatHolderNote(kMe));
    FolderGuard other(RealFileSystem());
    EXPECT_EQ(other.Take(kOther), GuardOutcome::kInUse);

    EXPECT_TRUE(guard.Release().ok());
    EXPECT_FALSE(guard.held());
    EXPECT_EQ(FilesHere(), c.left_after ? std::vector<std::string>{kLockFileName} : std::vector<std::string>{});
    // Let go: the next one takes the folder at once.
    EXPECT_EQ(other.Take(kOther), GuardOutcome::kTaken);
  }
}

// A visit to a folder whose file system keeps no locks goes on unguarded, as the program
// does, and leaves no lock file there either.
TEST(FolderGuard, AVisitWithoutLocksLeavesNoLockFile) {
  ScratchDir dir;
  FaultInjectingFileSystem fs;
  fs.FailCall(Call::kLock, 1, ENOLCK);
  FolderGuard guard(fs, LockFile::kRemovedIfMade);
  EXPECT_EQ(guard.Take(kMe), GuardOutcome::kNoLocks);
  EXPECT_FALSE(guard.held());
  EXPECT_EQ(FilesHere(), std::vector<std::string>{});
}

// Locks the lock file as the real file system does, but the first time the file is
// removed just after: as when its former holder removes the lock file it made after this
// start opened it, and lets it go before this start locks it.
class RemovedWhileTaken : public FileSystemWrapper {
 public:
  RemovedWhileTaken() : FileSystemWrapper(RealFileSystem()) {}
  Status OpenLocked(const std::string& name, std::unique_ptr<File>* file) override {
    Status status = target().OpenLocked(name, file);
    if (status.ok() && !removed_) {
      removed_ = true;
      status = target().Remove(name);
    }
    return status;
  }

 private:
  bool removed_ = false;
};

// A removed lock file guards nothing: the guard that locked it takes the one that is now
// under the name, which keeps the next start out.
TEST(FolderGuard, ALockFileRemovedWhileTakenIsTakenAgainUnderItsName) {
  ScratchDir dir;
  WriteBytes(kLockFileName, Bytes(FormatHolderNote(kOther)));
  RemovedWhileTaken fs;
  FolderGuard guard(fs);
  ASSERT_EQ(guard.Take(kMe), GuardOutcome::kTaken);
  EXPECT_EQ(FilesHere(), std::vector<std::string>{kLockFileName});
  EXPECT_EQ(LockFileText(), FormatHolderNote(kMe));
  FolderGuard next(RealFileSystem());
  EXPECT_EQ(next.Take(kOther), GuardOutcome::kInUse);
  EXPECT_EQ(next.holder(), kMe);
}

#ifndef _WIN32
// A child process takes the folder; the parent is kept out while the child lives, and
// gets the folder as soon as the child is killed outright. (On Windows:
// tests/windows/second_program_test.cpp.)
TEST(FolderGuard, AnotherProcessIsKeptOutAndAKilledHolderLeavesNoGuard) {
  ScratchDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // Killed and reaped whatever the checks below find, so that no holder outlives the test.
  struct Child {
    pid_t pid = fork();
    ~Child() {
      if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
    }
  } holder;
  const pid_t child = holder.pid;
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    FolderGuard guard(RealFileSystem());
    const char taken = guard.Take({"hijo", "ana", getpid(), 1766390200}) == GuardOutcome::kTaken ? 'y' : 'n';
    (void)!write(ready[1], &taken, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  close(ready[0]);
  EXPECT_EQ(taken, 'y');

  FolderGuard guard(RealFileSystem());
  EXPECT_EQ(guard.Take(kMe), GuardOutcome::kInUse);
  EXPECT_EQ(guard.holder(), (HolderNote{"hijo", "ana", child, 1766390200}));

  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  holder.pid = 0;
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(guard.Take(kMe), GuardOutcome::kTaken);
  EXPECT_EQ(LockFileText(), FormatHolderNote(kMe));
}
#endif

TEST(HolderNote, ReadsWhatItWroteAndLeavesOutWhatItCannotRead) {
  // A newline would end the field's line and is written as a space; a value runs from the first =
  // to the end of its line, so a second = survives.
  const HolderNote odd{"equipo\nraro", "ana=maría", 12, 1766390100};
  EXPECT_EQ(ParseHolderNote(FormatHolderNote(kMe)), kMe);
  EXPECT_EQ(ParseHolderNote(FormatHolderNote(odd)), (HolderNote{"equipo raro", "ana=maría", 12, 1766390100}));
  // Unreadable numbers such as 12x and -5 become 0 and unknown lines are passed over, while the
  // fields around them are still read.
  const struct {
    const char* text;
    HolderNote expected;
  } cases[] = {
      {"", {}},
      {"host=mostrador-1\nuser=ana\n", {"mostrador-1", "ana", 0, 0}},
      {"host=mostrador-1\npid=12x\nsince=-5\n", {"mostrador-1", "", 0, 0}},
      {"basura\nsince=1766390100\ncolor=azul\nhost=pc", {"pc", "", 0, 1766390100}},
      {"host=mostr", {"mostr", "", 0, 0}},  // cut while being written
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHolderNote(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace storage
