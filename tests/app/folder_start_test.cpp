/*
 * Tests how a start of the program settles whether it may use its data folder, which another
 * holder may have locked. SettleFolder returns no value when the start goes on, 0 when a running
 * holder came forward instead, and 1 when the folder is in use and the user has been told. The
 * fixture runs it on a second thread while the test's own thread serves Qt events, because
 * HandOverServer answers from that event loop. Holders are played by a real FolderGuard, or by a
 * lock file written beforehand together with lock errors injected through fs_.
 */
#include "app/folder_start.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <functional>
#include <memory>
#include <thread>

#include "app/hand_over.h"
#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"
#include "support/scripted_message_box.h"

namespace app {
namespace {

using storage::FolderGuard;
using storage::FormatHolderNote;
using storage::HolderNote;
using storage::kLockFileName;
using testing_support::Bytes;
using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::ScriptedMessageBox;
using testing_support::WriteBytes;

// Used in two ways: as the whole patience of a start that must give up, and as the delay before a
// holder lets go or begins to listen. Tests of the second kind use the default patience, which
// must be longer than this.
constexpr int kShortPatienceMs = 300;

class SettleFolderTest : public ::testing::Test {
 protected:
  // Settles on a thread of its own while this thread serves events, as a holder's event
  // loop in another process would.
  std::optional<int> Settle(FolderGuard& guard, int patience_ms = kHolderPatienceMs) {
    std::optional<int> exit_code;
    // The one variable both threads use at the same time, so it is atomic. exit_code is written
    // before done is set and read after the join, and needs no more than that.
    std::atomic<bool> done = false;
    std::thread thread([&] {
      exit_code = SettleFolder(guard, me_, messages_, patience_ms);
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thread.join();
    return exit_code;
  }

  std::string LockFileText() const {
    const auto bytes = ReadBytes(kLockFileName);
    return std::string(bytes.begin(), bytes.end());
  }

  // Declared first, so the scratch folder exists before DescribeThisStart describes this start,
  // and goes away after the other members.
  ScratchDir dir_;
  const ThisStart me_ = DescribeThisStart();
  ScriptedMessageBox messages_;
  FaultInjectingFileSystem fs_;
};

// The lock refused as the systems refuse it; the lock file names an earlier holder.
struct Refusal {
  const char* what;
  int error;
  bool holder_elsewhere;  // the note names another computer (else another user here)
  // No value: the start goes on, though without the lock.
  std::optional<int> exit_code;
  const char* told;  // nullptr: nothing is said
};
// GoogleTest finds this by its name and parameter type, and prints the case's words instead of the
// raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.what; }

class RefusedAtStart : public SettleFolderTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedAtStart, SaysWhatTheCaseNeedsOnceAndGoesOnOrEnds) {
  const Refusal& c = GetParam();
  // One of host and user differs from this start's and the other is the same, so each case shows
  // that a single difference is enough for the holder not to be this user here.
  const HolderNote holder = c.holder_elsewhere ? HolderNote{"mostrador-2", me_.note.user, 77, 1766300000}
                                               : HolderNote{me_.note.host, me_.note.user + "-otro", 77, 1766300000};
  WriteBytes(kLockFileName, Bytes(FormatHolderNote(holder)));
  // The note is already in the file when the lock is refused, as a holder would have left it.
  // Injecting the error makes each case possible on any file system.
  fs_.FailCall(Call::kLock, 1, c.error);
  FolderGuard guard(fs_);

  EXPECT_EQ(Settle(guard), c.exit_code);
  EXPECT_FALSE(guard.held());
  // Refused once: a holder that is not this user here is not waited for.
  EXPECT_EQ(fs_.calls(Call::kLock), 1);
  if (c.told == nullptr) {
    EXPECT_EQ(messages_.prompts(), std::vector<std::string>{});
  } else {
    ASSERT_EQ(messages_.shown.size(), 1u);
    const auto& shown = messages_.shown[0];
    EXPECT_EQ(shown.title, controls::kApplicationTitle);
    EXPECT_EQ(shown.buttons, controls::MessageButtons::kOk);
    EXPECT_NE(shown.prompt.find(c.told), std::string::npos) << shown.prompt;
    EXPECT_NE(shown.prompt.find(me_.folder.toStdString()), std::string::npos) << shown.prompt;
  }
  // The refused start must not write its own note over the holder's, which tells later starts who
  // has the folder.
  EXPECT_EQ(LockFileText(), FormatHolderNote(holder));
}

INSTANTIATE_TEST_SUITE_P(Errors, RefusedAtStart,
                         ::testing::Values(Refusal{"in use on another computer", EAGAIN, true, 1,
                                                   "ya están abiertos en otro programa, en el equipo \"mostrador-2\""},
                                           Refusal{"in use by another user here", EAGAIN, false, 1,
                                                   "ya están abiertos en otro programa"},
                                           Refusal{"no locks on this file system", ENOLCK, true, std::nullopt,
                                                   "el sistema de archivos no admite bloqueos"},
                                           Refusal{"locks not supported", EOPNOTSUPP, true, std::nullopt,
                                                   "el sistema de archivos no admite bloqueos"},
                                           Refusal{"no permission", EACCES, true, std::nullopt, nullptr},
                                           Refusal{"read-only file system", EROFS, true, std::nullopt, nullptr}),
                         [](const ::testing::TestParamInfo<Refusal>& p) {
                           // GoogleTest takes only letters, digits and underscores in these names:
                           // "in use on another computer" becomes "in_use_on_another_computer".
                           // Two cases must not end up with the same name.
                           std::string name = p.param.what;
                           for (char& ch : name) {
                             // The cast matters because isalnum is undefined for a negative char.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(SettleFolderTest, AFreeFolderIsTakenWithoutAWord) {
  FolderGuard guard(fs_);
  EXPECT_EQ(Settle(guard), std::nullopt);
  EXPECT_TRUE(guard.held());
  EXPECT_EQ(messages_.prompts(), std::vector<std::string>{});
  // Taking the folder also writes this start's note, which a later start reads to learn who holds
  // it.
  EXPECT_EQ(LockFileText(), FormatHolderNote(me_.note));
}

TEST_F(SettleFolderTest, TheHolderHereIsBroughtForwardAndThisStartEndsWithZero) {
  // The test plays both parts in one process, so it counts on the lock of one guard refusing
  // another guard. The holder has this start's own note: same user, same computer.
  FolderGuard holder(storage::RealFileSystem());
  ASSERT_EQ(holder.Take(me_.note), storage::GuardOutcome::kTaken);
  int came_forward = 0;
  HandOverServer server([&came_forward] {
    ++came_forward;
    return true;
  });
  // Listens on this thread, so requests are answered while Settle serves events.
  ASSERT_TRUE(server.Listen(me_.hand_over_name));

  FolderGuard guard(fs_);
  // 0 and no message: the holder's window coming forward is all the user needs to see.
  EXPECT_EQ(Settle(guard), 0);
  EXPECT_FALSE(guard.held());
  EXPECT_EQ(came_forward, 1);
  EXPECT_EQ(messages_.prompts(), std::vector<std::string>{});
  EXPECT_EQ(LockFileText(), FormatHolderNote(me_.note));
}

// The holder is closing: its last window is gone, its lock not yet. This start waits
// and takes the folder once it is free, rather than ending with nothing on the screen.
TEST_F(SettleFolderTest, AHolderClosingIsWaitedForAndItsFolderTaken) {
  // Held by pointer so the timer can destroy the guard, and with it release the lock, while Settle
  // is still waiting.
  auto holder = std::make_unique<FolderGuard>(storage::RealFileSystem());
  ASSERT_EQ(holder->Take(me_.note), storage::GuardOutcome::kTaken);
  int asked = 0;
  HandOverServer server([&asked] {
    ++asked;
    // Says that there is no window to bring forward, which must make the start keep trying and not
    // end.
    return false;
  });
  ASSERT_TRUE(server.Listen(me_.hand_over_name));
  // Fires inside Settle's event loop, on this thread. Once the guard is gone, the next try at the
  // lock succeeds.
  QTimer::singleShot(kShortPatienceMs, &server, [&holder] { holder.reset(); });

  FolderGuard guard(fs_);
  EXPECT_EQ(Settle(guard), std::nullopt);
  EXPECT_TRUE(guard.held());
  // How often the holder is asked depends on timing, so just the minimum is checked.
  EXPECT_GE(asked, 1);
  EXPECT_EQ(messages_.prompts(), std::vector<std::string>{});
}

// The holder has its lock but neither its note nor its socket yet: asked again until it
// answers.
TEST_F(SettleFolderTest, AHolderStillStartingIsWaitedFor) {
  // An empty lock file: the holder cannot be told from another user or computer yet, so the start
  // must not give up on it.
  WriteBytes(kLockFileName, {});
  // No real guard holds the folder here, so the refusal has to last for each later try as well; a
  // single failure would let the second try take the folder.
  fs_.FailFrom(Call::kLock, 1, EAGAIN);
  int came_forward = 0;
  HandOverServer server([&came_forward] {
    ++came_forward;
    return true;
  });
  QTimer::singleShot(kShortPatienceMs, &server, [&] { server.Listen(me_.hand_over_name); });

  FolderGuard guard(fs_);
  EXPECT_EQ(Settle(guard), 0);
  // One answer is enough: the start stops asking once the holder has come forward.
  EXPECT_EQ(came_forward, 1);
  EXPECT_GT(fs_.calls(Call::kLock), 1);
  EXPECT_EQ(messages_.prompts(), std::vector<std::string>{});
}

TEST_F(SettleFolderTest, AHolderHereThatNeverAnswersIsToldOfAfterAWhile) {
  // The note names this user on this computer, so the start waits, unlike in RefusedAtStart; but
  // no server listens, so no answer can come.
  WriteBytes(kLockFileName, Bytes(FormatHolderNote(me_.note)));
  fs_.FailFrom(Call::kLock, 1, EAGAIN);
  FolderGuard guard(fs_);
  EXPECT_EQ(Settle(guard, kShortPatienceMs), 1);
  // More than one try shows that the lock was tried again during the wait, before the message.
  EXPECT_GT(fs_.calls(Call::kLock), 1);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_NE(messages_.shown[0].prompt.find("ya están abiertos en otro programa"), std::string::npos);
}

}  // namespace
}  // namespace app
