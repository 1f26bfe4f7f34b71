// One copy of the data files: byte for byte with its manifest, checked as the disk
// gives it back, and under every failure of every call either whole or not there, the
// data files never touched.
#include "copies/make_copy.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "copies/copy_check.h"
#include "copies/copy_names.h"
#include "copies/sha256.h"
#include "copy_fixture.h"
#include "support/fault_injecting_file_system.h"
#include "support/in_memory_file_system.h"
#include "support/scratch_dir.h"

namespace copies {
namespace {

using copies_test::Files;
using copies_test::FilesIn;
using copies_test::PutFiles;
using copies_test::SampleFiles;
using copies_test::Tree;
using testing_support::Call;
using testing_support::Fault;
using testing_support::FaultInjectingFileSystem;
using testing_support::FaultKind;
using testing_support::InMemoryFileSystem;

// Taken as local time, so the folder name expected below, 2026-03-12_180200, does not depend on
// the machine's time zone.
const std::time_t kMade = copies_test::LocalMoment(2026, 3, 12, 18, 2);

// Requests made here share one second and differ in sequence only, unless a test changes them.
CopyRequest Local(int64_t sequence = 1) { return copies_test::LocalCopy(kMade, sequence); }

// The whole copies of a place, each checked against its manifest.
std::vector<FoundCopy> WholeCopies(storage::FileSystem& fs, const std::string& place) {
  std::vector<FoundCopy> found;
  (void)FindCopies(fs, place, &found);
  std::vector<FoundCopy> whole;
  // FindCopies can also return copies that are not whole, so they are filtered out here. Tests
  // that want the stored files verified call CheckCopy on the result themselves.
  for (const FoundCopy& copy : found) {
    if (copy.whole()) whole.push_back(copy);
  }
  return whole;
}

// Runs on the real file system, with the fault injector armed with nothing and used for its log of
// calls. The names are relative, so the scratch folder is set up before the first write and lives
// until the test ends.
TEST(MakeCopy, IsTheFilesByteForByteWithTheirSizesAndDigests) {
  testing_support::ScratchDir dir;
  // One data file is left out so that the manifest has to describe an absent file as well as
  // present ones.
  const Files data = SampleFiles(0, {"proveedores.dat"});
  PutFiles(storage::RealFileSystem(), data);
  FaultInjectingFileSystem fs;
  const CopyOutcome made = MakeCopy(fs, CopySource(), Local());
  ASSERT_EQ(made.result, CopyOutcome::Result::kMade) << made.failure.ToString();
  EXPECT_EQ(made.folder, "copias/2026-03-12_180200");
  EXPECT_EQ(FilesIn(fs, made.folder), data);
  EXPECT_EQ(FilesIn(fs), data) << "the data files are only read";
  EXPECT_EQ(testing_support::ChangesNotMadeDurable(fs.log()), "") << "everything of the copy is on the disk";

  const std::vector<FoundCopy> copies = WholeCopies(fs, kCopiesFolder);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].manifest, made.manifest);
  EXPECT_EQ(copies[0].manifest.sequence, 1);
  EXPECT_EQ(copies[0].manifest.made, kMade);
  // Five entries for four files: the absent proveedores.dat is still listed, marked as not
  // present, and the loop skips its size and digest.
  ASSERT_EQ(copies[0].manifest.files.size(), 5u);
  for (const CopiedFile& file : copies[0].manifest.files) {
    ASSERT_EQ(file.present, data.count(file.name) > 0) << file.name;
    if (!file.present) continue;
    EXPECT_EQ(file.size, static_cast<int64_t>(data.at(file.name).size())) << file.name;
    EXPECT_EQ(file.sha256, Sha256Hex(data.at(file.name))) << file.name;
  }
  EXPECT_TRUE(CheckCopy(fs, copies[0]).ok());
  // The four present files and the manifest, and nothing else: a leftover temporary file or an
  // empty proveedores.dat would show up here.
  EXPECT_EQ(
      Tree(fs, made.folder),
      (std::vector<std::string>{"copias/2026-03-12_180200/clientes.dat", "copias/2026-03-12_180200/detalleventas.dat",
                                "copias/2026-03-12_180200/manifiesto.txt", "copias/2026-03-12_180200/productos.dat",
                                "copias/2026-03-12_180200/ventas.dat"}));
}

// Both requests carry the same time, so the second copy cannot have the plain name and gets the
// suffix -2. The first must survive: two whole copies are counted at the end.
TEST(MakeCopy, TakesTheNextFreeNameForTheSameSecond) {
  InMemoryFileSystem fs;
  PutFiles(fs, SampleFiles());
  EXPECT_EQ(MakeCopy(fs, CopySource(), Local(1)).folder, "copias/2026-03-12_180200");
  EXPECT_EQ(MakeCopy(fs, CopySource(), Local(2)).folder, "copias/2026-03-12_180200-2");
  EXPECT_EQ(WholeCopies(fs, kCopiesFolder).size(), 2u);
}

TEST(MakeCopy, MakesNoFurtherPlaceThatIsNotThere) {
  InMemoryFileSystem fs;
  PutFiles(fs, SampleFiles());
  CopyRequest request = Local();
  request.place = "usb/quelvaro";
  // With make_place off, a place that does not exist has to be an error and must not be created,
  // or an unplugged stick's path would quietly become an ordinary folder.
  request.make_place = false;
  const CopyOutcome outcome = MakeCopy(fs, CopySource(), request);
  EXPECT_EQ(outcome.result, CopyOutcome::Result::kFailed);
  EXPECT_EQ(outcome.failure.error_code(), ENOENT);
  EXPECT_EQ(outcome.failure.file(), "usb/quelvaro");
  // Listed from the root, so a stray "usb/" or "copias/" would appear as well.
  EXPECT_EQ(Tree(fs, "."), (std::vector<std::string>{"clientes.dat", "detalleventas.dat", "productos.dat",
                                                     "proveedores.dat", "ventas.dat"}));
}

// A disk that gives back other bytes than it was given (one bit of the byte at
// `flipped` of ventas.dat): only a read from the disk itself can tell.
class LyingDisk : public storage::FileSystemWrapper {
 public:
  LyingDisk(storage::FileSystem& target, int64_t flipped) : FileSystemWrapper(target), flipped_(flipped) {}
  storage::Status Open(const std::string& name, storage::OpenMode mode, std::unique_ptr<storage::File>* file) override {
    storage::Status status = target().Open(name, mode, file);
    // Only handles opened with kReadBack are wrapped, so what is written stays correct in the
    // memory below. The slash in the suffix keeps the data folder's own ventas.dat out, since that
    // is opened by its bare name.
    if (status.ok() && mode == storage::OpenMode::kReadBack && name.ends_with("/ventas.dat")) {
      *file = std::make_unique<Flipping>(std::move(*file), flipped_);
    }
    return status;
  }

 private:
  // Owns the real handle and passes each call on to it; only ReadAt changes anything.
  class Flipping : public storage::File {
   public:
    Flipping(std::unique_ptr<storage::File> file, int64_t flipped) : file_(std::move(file)), flipped_(flipped) {}
    storage::Status ReadAt(int64_t offset, std::span<uint8_t> out, size_t* got) override {
      storage::Status status = file_->ReadAt(offset, out, got);
      // The position is absolute in the file, so it is tested against the range this read really
      // filled. With offset 2 * kPieceBytes and position 2 * kPieceBytes + 999, index 999 of the
      // buffer is changed. A position of -1 lies before any offset from zero up and changes
      // nothing.
      if (status.ok() && flipped_ >= offset && flipped_ < offset + static_cast<int64_t>(*got)) {
        // Flips the lowest bit in the caller's buffer only; the stored byte keeps its value, and
        // each later read is altered the same way.
        out[static_cast<size_t>(flipped_ - offset)] ^= 1;
      }
      return status;
    }
    storage::Status WriteAt(int64_t offset, std::span<const uint8_t> data) override {
      return file_->WriteAt(offset, data);
    }
    storage::Status Length(int64_t* length) override { return file_->Length(length); }
    storage::Status Flush() override { return file_->Flush(); }
    storage::Status Truncate(int64_t length) override { return file_->Truncate(length); }
    storage::Status Close() override { return file_->Close(); }
    const std::string& name() const override { return file_->name(); }
    storage::Status StillNamed(bool* still) override { return file_->StillNamed(still); }

   private:
    std::unique_ptr<storage::File> file_;
    int64_t flipped_;
  };

  int64_t flipped_;
};

// Files of one piece and of several: the digest is of the whole file, and a byte that
// the disk gives back otherwise anywhere fails the copy, which is taken away.
TEST(MakeCopy, ThatTheDiskGivesBackOtherwiseFailsAndIsRemoved) {
  Files data = SampleFiles();
  // Two full pieces and 1000 bytes more, so the last piece is a partial one and the last byte is
  // at 2 * kPieceBytes + 999.
  data["ventas.dat"].resize(2 * kPieceBytes + 1000, 'v');
  // -1 is the control run with an honest disk; the other two are the first and the last byte of
  // the file, so a check that skipped either end would be caught.
  for (const int64_t flipped : {int64_t{-1}, int64_t{0}, static_cast<int64_t>(2 * kPieceBytes + 999)}) {
    SCOPED_TRACE("byte " + std::to_string(flipped));
    InMemoryFileSystem memory;
    PutFiles(memory, data);
    LyingDisk fs(memory, flipped);
    const CopyOutcome outcome = MakeCopy(fs, CopySource(), Local());
    EXPECT_EQ(FilesIn(memory), data);
    if (flipped < 0) {
      ASSERT_EQ(outcome.result, CopyOutcome::Result::kMade);
      // The digest gathered piece by piece must equal the one taken over all the bytes in a single
      // call.
      EXPECT_EQ(FindFile(outcome.manifest, "ventas.dat")->sha256, Sha256Hex(data.at("ventas.dat")));
      EXPECT_EQ(FilesIn(memory, outcome.folder), data);
      continue;
    }
    EXPECT_EQ(outcome.result, CopyOutcome::Result::kFailed);
    // A mismatch on reading back is reported as EIO against the file in the copy, not against its
    // source.
    EXPECT_EQ(outcome.failure.error_code(), EIO);
    EXPECT_EQ(outcome.failure.file(), "copias/2026-03-12_180200/ventas.dat");
    // The copy's own folder must be gone too, not just the file that failed.
    EXPECT_EQ(Tree(memory, kCopiesFolder), std::vector<std::string>{});
  }
}

// A copy can itself be the source of another. The manifest passed along with it then decides which
// bytes are acceptable, and a source that differs is refused even though it reads without error.
TEST(MakeCopy, OfACopyRefusesASourceThatIsNotAsItsManifestSays) {
  InMemoryFileSystem fs;
  PutFiles(fs, SampleFiles());
  const CopyOutcome local = MakeCopy(fs, CopySource(), Local());
  ASSERT_EQ(local.result, CopyOutcome::Result::kMade);
  ASSERT_TRUE(fs.MakeFolder("usb").ok());
  CopyRequest further = Local();
  further.place = "usb";
  further.make_place = false;
  // Holds a pointer to the manifest inside `local`, which therefore has to outlive both copies
  // made from this source.
  CopySource source{local.folder, &local.manifest};
  // What a stick gets is what the copy holds.
  const CopyOutcome good = MakeCopy(fs, source, further);
  ASSERT_EQ(good.result, CopyOutcome::Result::kMade);
  // The manifests can be equal only because `further` keeps the time and sequence of the first
  // request; the place is not part of the comparison.
  EXPECT_EQ(good.manifest, local.manifest);
  EXPECT_EQ(FilesIn(fs, good.folder), SampleFiles());

  // P1's last field becomes 37, while the manifest's digest was taken with 40 there.
  fs.Put(local.folder + "/productos.dat", SampleFiles(3).at("productos.dat"));
  further.sequence = 2;
  const CopyOutcome bad = MakeCopy(fs, source, further);
  EXPECT_EQ(bad.result, CopyOutcome::Result::kFailed);
  // EBADMSG marks a source that is not what its manifest says, and the failure names the source
  // file; a target that reads back wrongly gives EIO instead.
  EXPECT_EQ(bad.failure.error_code(), EBADMSG);
  EXPECT_EQ(bad.failure.file(), local.folder + "/productos.dat");
  EXPECT_EQ(WholeCopies(fs, "usb").size(), 1u) << "the copy made before stays, and nothing else";
  // Seven names: the good copy's folder, its five data files and its manifest. Any remains of the
  // refused copy would raise the count.
  EXPECT_EQ(Tree(fs, "usb").size(), 7u);
}

// Every call of a copy failing in every way in turn: the data files stay as they were,
// and the place holds either the one whole copy, checked, or none at all.
class CopyUnderFaults : public ::testing::TestWithParam<FaultKind> {};

// A run without faults first counts the calls that a copy makes. The copy is then repeated once
// for each of them, on fresh memory, with the fault armed at that call.
TEST_P(CopyUnderFaults, LeavesTheDataAndAWholeCopyOrNone) {
  int64_t calls = 0;
  {
    InMemoryFileSystem memory;
    PutFiles(memory, SampleFiles());
    FaultInjectingFileSystem fs(memory);
    ASSERT_EQ(MakeCopy(fs, CopySource(), Local()).result, CopyOutcome::Result::kMade);
    calls = fs.calls();
  }
  // Keeps the loop from passing with next to nothing tried, should the counting break.
  ASSERT_GT(calls, 30);
  for (int64_t at = 1; at <= calls; ++at) {
    SCOPED_TRACE("call " + std::to_string(at) + ", " + testing_support::FaultKindName(GetParam()));
    InMemoryFileSystem memory;
    PutFiles(memory, SampleFiles());
    FaultInjectingFileSystem fs(memory);
    // A full disk reports ENOSPC; the other kinds report EIO.
    fs.Arm(Fault{GetParam(), at, GetParam() == FaultKind::kDiskFull ? ENOSPC : EIO, 3});
    const CopyOutcome outcome = MakeCopy(fs, CopySource(), Local());
    fs.ClearFaults();
    // Read from the memory underneath, not through the injector, so the checks see what was really
    // stored.
    EXPECT_EQ(FilesIn(memory), SampleFiles());
    const std::vector<FoundCopy> whole = WholeCopies(memory, kCopiesFolder);
    // Either outcome is accepted for a given call, but a copy reported as made must be there,
    // whole and equal to the data.
    if (outcome.result == CopyOutcome::Result::kMade) {
      ASSERT_EQ(whole.size(), 1u);
      EXPECT_TRUE(CheckCopy(memory, whole[0]).ok());
      EXPECT_EQ(FilesIn(memory, whole[0].folder), SampleFiles());
    } else {
      EXPECT_EQ(outcome.result, CopyOutcome::Result::kFailed);
      EXPECT_FALSE(outcome.failure.ok());
      if (GetParam() != FaultKind::kDiskGone) {
        // A fault that passes lets the copy's remains be taken away at once.
        EXPECT_EQ(Tree(memory, kCopiesFolder), std::vector<std::string>{});
      } else if (!whole.empty()) {
        // A disk gone once the manifest had its name: its folder's flush failed, and
        // nothing more could be taken away. It is whole all the same.
        ASSERT_EQ(whole.size(), 1u);
        EXPECT_TRUE(CheckCopy(memory, whole[0]).ok());
        EXPECT_EQ(FilesIn(memory, whole[0].folder), SampleFiles());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCall, CopyUnderFaults,
                         ::testing::Values(FaultKind::kFailOnce, FaultKind::kShortWrite, FaultKind::kDoneThenFail,
                                           FaultKind::kDiskFull, FaultKind::kDiskGone),
                         [](const auto& p) {
                           // gtest accepts only letters, digits and underscores in these names and
                           // needs them to be unique, so each kind has its own word.
                           switch (p.param) {
                             case FaultKind::kFailOnce:
                               return std::string("FailOnce");
                             case FaultKind::kShortWrite:
                               return std::string("ShortWrite");
                             case FaultKind::kDoneThenFail:
                               return std::string("DoneThenFail");
                             case FaultKind::kDiskFull:
                               return std::string("DiskFull");
                             case FaultKind::kDiskGone:
                               return std::string("DiskGone");
                           }
                           return std::string("?");
                         });

}  // namespace
}  // namespace copies
