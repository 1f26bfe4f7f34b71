// The rounds of copies of a folder: when one is owed at start, the folder of copies and
// each further place in one round, and a place that a copy does not reach told once a
// day, with the time of its last copy and the reason, without standing in the way.
#include "copies/copy_keeper.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "copies/copy_check.h"
#include "copies/copy_names.h"
#include "copy_fixture.h"
#include "support/case_name.h"
#include "support/in_memory_file_system.h"

namespace copies {
namespace {

using copies_test::FilesIn;
using copies_test::LocalMoment;
using copies_test::PutFiles;
using copies_test::SampleFiles;
using testing_support::InMemoryFileSystem;

constexpr std::time_t kHour = 60 * 60;

class Keeper : public ::testing::Test {
 protected:
  Keeper() : keeper_(fs_, [this] { return now_; }) { PutFiles(fs_, SampleFiles()); }

  void NamePlaces(const std::string& text) { fs_.Put(kPlacesFile, std::vector<uint8_t>(text.begin(), text.end())); }
  std::vector<FoundCopy> Copies(const std::string& place) {
    std::vector<FoundCopy> found;
    (void)FindCopies(fs_, place, &found);
    return found;
  }

  InMemoryFileSystem fs_;
  std::time_t now_ = LocalMoment(2026, 3, 12, 9);
  CopyKeeper keeper_;
};

struct OwedCase {
  const char* what;
  std::time_t last_copy_age;  // how long ago the last copy was made (none when huge)
  bool journal;
  int no_data;  // 1: no data file; 2: five empty ones
  bool owed;
};
void PrintTo(const OwedCase& c, std::ostream* out) { *out << c.what; }

class KeeperOwed : public Keeper, public ::testing::WithParamInterface<OwedCase> {};

TEST_P(KeeperOwed, AtStartWhenTheLastCopyIsADayOldOrNone) {
  const OwedCase& c = GetParam();
  if (c.last_copy_age != 0) {
    const std::time_t start = now_;
    now_ = start - c.last_copy_age;
    ASSERT_EQ(keeper_.CopyNow().local.copy.result, CopyOutcome::Result::kMade);
    now_ = start;
  }
  if (c.journal) fs_.Put("ventas.jnl", {1, 2, 3});
  if (c.no_data == 1) PutFiles(fs_, {});
  if (c.no_data == 2) {
    copies_test::Files empty;
    for (const auto& [name, bytes] : SampleFiles()) empty[name] = {};
    PutFiles(fs_, empty);
  }
  EXPECT_EQ(keeper_.Owed(), c.owed);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeeperOwed,
                         ::testing::Values(OwedCase{"no copy yet", 0, false, 0, true},
                                           OwedCase{"an hour old", kHour, false, 0, false},
                                           OwedCase{"23 hours old", 23 * kHour, false, 0, false},
                                           OwedCase{"a day old", 24 * kHour, false, 0, true},
                                           OwedCase{"two days old", 48 * kHour, false, 0, true},
                                           OwedCase{"made later than now", -kHour, false, 0, true},
                                           OwedCase{"a sale half done", 0, true, 0, false},
                                           OwedCase{"no data file", 0, false, 1, false},
                                           OwedCase{"five empty data files", 0, false, 2, false}),
                         [](const auto& p) { return testing_support::CaseName(p.index, p.param.what); });

TEST_F(Keeper, ARoundCopiesTheFolderAndEachFurtherPlaceTheSame) {
  ASSERT_TRUE(fs_.MakeFolder("usb").ok());
  ASSERT_TRUE(fs_.MakeFolder("red").ok());
  NamePlaces("usb\n# la red\nred\n");
  const CopyRound round = keeper_.CopyNow();
  ASSERT_EQ(round.local.copy.result, CopyOutcome::Result::kMade);
  ASSERT_EQ(round.further.size(), 2u);
  for (const std::string place : {"copias", "usb", "red"}) {
    const std::vector<FoundCopy> found = Copies(place);
    ASSERT_EQ(found.size(), 1u) << place;
    EXPECT_EQ(found[0].name, "2026-03-12_090000") << place;
    EXPECT_EQ(found[0].manifest, round.local.copy.manifest) << place;
    EXPECT_TRUE(CheckCopy(fs_, found[0]).ok()) << place;
    EXPECT_EQ(FilesIn(fs_, found[0].folder), SampleFiles()) << place;
  }
  EXPECT_TRUE(keeper_.PlacesToTell().empty());
  // The next round is the next in order everywhere.
  now_ += kHour;
  PutFiles(fs_, SampleFiles(1));
  ASSERT_EQ(keeper_.CopyNow().local.copy.manifest.sequence, 2);
  EXPECT_EQ(Copies("usb").back().manifest.sequence, 2);
  EXPECT_EQ(FilesIn(fs_, Copies("red").back().folder), SampleFiles(1));
}

TEST_F(Keeper, APlaceNotThereIsToldOnceADayUntilACopyReachesIt) {
  NamePlaces("usb\n");
  CopyRound round = keeper_.CopyNow();
  ASSERT_EQ(round.local.copy.result, CopyOutcome::Result::kMade) << "the folder's own copy is made all the same";
  ASSERT_EQ(round.further.size(), 1u);
  EXPECT_EQ(round.further[0].copy.failure.error_code(), ENOENT);

  now_ += kHour;
  std::vector<PlaceState> told = keeper_.PlacesToTell();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].place, "usb");
  EXPECT_EQ(told[0].last_copy, 0) << "it never had one";
  EXPECT_EQ(told[0].why.file(), "usb");
  EXPECT_EQ(told[0].why.error_code(), ENOENT);
  EXPECT_TRUE(keeper_.PlacesToTell().empty()) << "once a day";

  now_ += 24 * kHour;
  EXPECT_EQ(keeper_.PlacesToTell().size(), 1u) << "the next day again";
  // Plugged in: the next copy reaches it, and there is nothing more to tell.
  ASSERT_TRUE(fs_.MakeFolder("usb").ok());
  round = keeper_.CopyNow();
  ASSERT_EQ(round.further[0].copy.result, CopyOutcome::Result::kMade);
  const std::time_t reached = now_;
  now_ += 24 * kHour;
  EXPECT_TRUE(keeper_.PlacesToTell().empty());
  // Pulled out again: the copy it last had is the one named.
  ASSERT_TRUE(RemoveCopy(fs_, Copies("usb")[0].folder).ok());
  ASSERT_TRUE(fs_.RemoveFolder("usb").ok());
  (void)keeper_.CopyNow();
  now_ += kHour;
  told = keeper_.PlacesToTell();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].last_copy, reached);
}

// A further place whose disk fills up in the middle of the copy.
class FullStick : public storage::FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  storage::Status Open(const std::string& name, storage::OpenMode mode, std::unique_ptr<storage::File>* file) override {
    if (name.rfind("usb/", 0) == 0 && name.find("ventas.dat") != std::string::npos) {
      return storage::Status::IOError(name, storage::FileOperation::kOpen, ENOSPC);
    }
    return target().Open(name, mode, file);
  }
};

TEST_F(Keeper, APlaceThatFailsMidCopyKeepsNoHalfCopyAndTheOthersGoOn) {
  ASSERT_TRUE(fs_.MakeFolder("usb").ok());
  ASSERT_TRUE(fs_.MakeFolder("red").ok());
  NamePlaces("usb\nred\n");
  FullStick fs(fs_);
  CopyKeeper keeper(fs, [this] { return now_; });
  const CopyRound round = keeper.CopyNow();
  ASSERT_EQ(round.further.size(), 2u);
  EXPECT_EQ(round.further[0].copy.result, CopyOutcome::Result::kFailed);
  EXPECT_EQ(round.further[0].copy.failure.error_code(), ENOSPC);
  EXPECT_EQ(copies_test::Tree(fs_, "usb"), std::vector<std::string>{});
  EXPECT_EQ(round.further[1].copy.result, CopyOutcome::Result::kMade);
  EXPECT_EQ(Copies("red").size(), 1u);
  EXPECT_EQ(FilesIn(fs_), SampleFiles());
  const std::vector<PlaceState> told = keeper.PlacesToTell();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].why.file(), "usb/2026-03-12_090000/ventas.dat");
}

// The folder's own copy changed on its disk before a further place gets it (the stick
// is reached when the folder of copies is read from): the further place gets no copy of
// bytes that are not what that copy's manifest says, and is told of.
class SpoiledBeforeTheStick : public storage::FileSystemWrapper {
 public:
  SpoiledBeforeTheStick(testing_support::InMemoryFileSystem& memory, std::string spoiled)
      : FileSystemWrapper(memory), memory_(memory), spoiled_(std::move(spoiled)) {}
  storage::Status ListFolder(const std::string& name, std::vector<storage::FolderEntry>* entries) override {
    if (name == "usb") memory_.Put(spoiled_, {'o', 't', 'r', 'o'});
    return target().ListFolder(name, entries);
  }

 private:
  testing_support::InMemoryFileSystem& memory_;
  std::string spoiled_;
};

TEST_F(Keeper, AFurtherPlaceGetsOnlyWhatTheFoldersOwnCopyHolds) {
  ASSERT_TRUE(fs_.MakeFolder("usb").ok());
  NamePlaces("usb\n");
  SpoiledBeforeTheStick fs(fs_, "copias/2026-03-12_090000/ventas.dat");
  CopyKeeper keeper(fs, [this] { return now_; });
  const CopyRound round = keeper.CopyNow();
  ASSERT_EQ(round.local.copy.result, CopyOutcome::Result::kMade);
  ASSERT_EQ(round.further.size(), 1u);
  EXPECT_EQ(round.further[0].place, "usb");
  EXPECT_EQ(round.further[0].copy.result, CopyOutcome::Result::kFailed);
  EXPECT_EQ(round.further[0].copy.failure.error_code(), EBADMSG);
  EXPECT_EQ(copies_test::Tree(fs_, "usb"), std::vector<std::string>{});
  now_ += kHour;
  const std::vector<PlaceState> told = keeper.PlacesToTell();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].place, "usb");
  EXPECT_EQ(told[0].why.error_code(), EBADMSG);
}

// The folder of copies itself, which takes no new copy for a while (its state file is
// still written): told once a day, with the time of the copy it last had and the reason,
// until a copy reaches it again.
class RefusedCopies : public storage::FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  storage::Status MakeFolder(const std::string& name) override {
    if (name.rfind("copias/", 0) == 0) return storage::Status::IOError(name, storage::FileOperation::kMakeFolder, EIO);
    return target().MakeFolder(name);
  }
};

TEST_F(Keeper, TheFolderOfCopiesRefusedIsToldWithItsLastCopyUntilOneIsMade) {
  ASSERT_EQ(keeper_.CopyNow().local.copy.result, CopyOutcome::Result::kMade);
  const std::time_t made = now_;
  EXPECT_TRUE(keeper_.PlacesToTell().empty());

  now_ += kHour;
  RefusedCopies fs(fs_);
  CopyKeeper refused(fs, [this] { return now_; });
  ASSERT_EQ(refused.CopyNow().local.copy.result, CopyOutcome::Result::kFailed);
  now_ += kHour;
  const std::vector<PlaceState> told = keeper_.PlacesToTell();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].place, kCopiesFolder);
  EXPECT_EQ(told[0].last_copy, made);
  EXPECT_EQ(told[0].why.error_code(), EIO);
  EXPECT_EQ(told[0].why.file().rfind("copias/", 0), 0u) << told[0].why.file();
  EXPECT_TRUE(keeper_.PlacesToTell().empty()) << "once a day";

  // The next day the disk takes copies again: nothing more to tell.
  now_ += 24 * kHour;
  ASSERT_EQ(keeper_.CopyNow().local.copy.result, CopyOutcome::Result::kMade);
  now_ += 24 * kHour;
  EXPECT_TRUE(keeper_.PlacesToTell().empty());
}

TEST_F(Keeper, CopiesNothingWhileASaleIsHalfDone) {
  fs_.Put("ventas.jnl", {1});
  EXPECT_TRUE(keeper_.CopyNow().skipped);
  EXPECT_EQ(copies_test::Tree(fs_, kCopiesFolder), std::vector<std::string>{});
}

}  // namespace
}  // namespace copies
