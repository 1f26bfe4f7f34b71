// The copies of a folder's data on the Windows file system: a copy and its further place
// in folders named with "ñ" and accents, a drive that is not there, the rotation's
// removals, and a restore that another program holds a data file against, finished
// once that program lets go.
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "copies/copy_check.h"
#include "copies/copy_keeper.h"
#include "copies/copy_names.h"
#include "copies/restore.h"
#include "storage/file_system.h"
#include "support/scratch_dir.h"

namespace windows_tests {
namespace {

using storage::RealFileSystem;
using testing_support::Bytes;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

const char* const kFiles[] = {"clientes.dat", "productos.dat", "proveedores.dat", "ventas.dat", "detalleventas.dat"};

void WriteData(const std::string& mark) {
  for (const char* name : kFiles) WriteBytes(name, Bytes(std::string(name) + " " + mark));
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A file named in UTF-8, read as the program reads it (the C++ streams take the ANSI
// code page's names on Windows).
std::vector<uint8_t> ReadNamed(const std::string& name) {
  std::unique_ptr<storage::File> file;
  if (!RealFileSystem().Open(name, storage::OpenMode::kReadOnly, &file).ok()) return {};
  std::vector<uint8_t> bytes(4096);
  size_t got = 0;
  if (!file->ReadAt(0, bytes, &got).ok()) return {};
  bytes.resize(got);
  return bytes;
}

std::vector<copies::FoundCopy> WholeCopies(const std::string& place) {
  std::vector<copies::FoundCopy> found;
  (void)copies::FindCopies(RealFileSystem(), place, &found);
  std::erase_if(found, [](const copies::FoundCopy& c) { return !c.whole(); });
  return found;
}

class CopiesOnWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path data = dir_.path() / L"Clínica Peña";
    ASSERT_TRUE(std::filesystem::create_directory(data));
    std::filesystem::current_path(data);
  }
  void TearDown() override { std::filesystem::current_path(dir_.path()); }

  ScratchDir dir_;
  std::time_t now_ = 1773338520;
};

TEST_F(CopiesOnWindows, ACopyGoesToItsFolderAndToAFurtherPlaceAndComesBackWhole) {
  WriteData("antes");
  const std::filesystem::path usb = dir_.path() / L"Copias Ñandú";
  ASSERT_TRUE(std::filesystem::create_directory(usb));
  // A drive letter that no drive has, as a USB stick that is not plugged in.
  std::ofstream(copies::kPlacesFile, std::ios::binary) << Utf8(usb) << "\r\nQ:\\Quelvaro\r\n";
  copies::CopyKeeper keeper(RealFileSystem(), [this] { return now_; });
  const copies::CopyRound round = keeper.CopyNow();
  ASSERT_EQ(round.local.copy.result, copies::CopyOutcome::Result::kMade) << round.local.copy.failure.ToString();
  ASSERT_EQ(round.further.size(), 2u);
  EXPECT_EQ(round.further[0].copy.result, copies::CopyOutcome::Result::kMade)
      << round.further[0].copy.failure.ToString();
  EXPECT_EQ(round.further[1].copy.failure.error_code(), ENOENT) << round.further[1].copy.failure.ToString();
  EXPECT_EQ(round.further[1].copy.failure.file(), "Q:\\Quelvaro");
  for (const std::string& place : {std::string(copies::kCopiesFolder), Utf8(usb)}) {
    const std::vector<copies::FoundCopy> found = WholeCopies(place);
    ASSERT_EQ(found.size(), 1u) << place;
    EXPECT_TRUE(copies::CheckCopy(RealFileSystem(), found[0]).ok()) << place;
    for (const char* name : kFiles)
      EXPECT_EQ(ReadNamed(found[0].folder + "/" + name), Bytes(std::string(name) + " antes"));
  }

  // An unfinished copy beside it goes with the next rotation.
  ASSERT_TRUE(std::filesystem::create_directory(L"copias\\2026-01-01_000000"));
  WriteBytes("copias/2026-01-01_000000/clientes.dat", Bytes("a medias"));
  WriteData("despues");
  now_ += 3600;
  ASSERT_EQ(keeper.CopyNow().local.copy.result, copies::CopyOutcome::Result::kMade);
  EXPECT_FALSE(std::filesystem::exists(L"copias\\2026-01-01_000000"));

  const copies::FoundCopy first = WholeCopies(copies::kCopiesFolder)[0];
  const copies::RestoreOutcome restored = copies::Restore(RealFileSystem(), first.folder, now_ + 60);
  ASSERT_EQ(restored.result, copies::RestoreOutcome::Result::kRestored) << restored.failure.ToString();
  for (const char* name : kFiles) EXPECT_EQ(ReadBytes(name), Bytes(std::string(name) + " antes")) << name;
  for (const char* name : kFiles) {
    EXPECT_EQ(ReadBytes(restored.before.folder + "/" + name), Bytes(std::string(name) + " despues")) << name;
  }
  // From the further place, by its whole path, back to the later files.
  ASSERT_EQ(copies::Restore(RealFileSystem(), restored.before.folder, now_ + 120).result,
            copies::RestoreOutcome::Result::kRestored);
  EXPECT_EQ(ReadBytes("ventas.dat"), Bytes("ventas.dat despues"));
}

// Windows renames over no file that another program holds without sharing its deletion:
// the restore stops among its replacements, and is finished once the file is let go.
TEST_F(CopiesOnWindows, ARestoreHeldBackByAnotherProgramIsFinishedOnceItLetsGo) {
  WriteData("antes");
  copies::CopyKeeper keeper(RealFileSystem(), [this] { return now_; });
  const copies::CopyRound round = keeper.CopyNow();
  ASSERT_EQ(round.local.copy.result, copies::CopyOutcome::Result::kMade);
  WriteData("despues");
  HANDLE held =
      CreateFileW(L"ventas.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const copies::RestoreOutcome outcome = copies::Restore(RealFileSystem(), round.local.copy.folder, now_ + 60);
  CloseHandle(held);
  ASSERT_EQ(outcome.result, copies::RestoreOutcome::Result::kFailed);
  EXPECT_TRUE(outcome.pending);
  EXPECT_EQ(outcome.failure.file(), "ventas.dat");
  EXPECT_EQ(outcome.failure.error_code(), EBUSY) << outcome.failure.ToString();
  bool finished = false;
  ASSERT_TRUE(copies::FinishPendingRestore(RealFileSystem(), &finished).ok());
  EXPECT_TRUE(finished);
  for (const char* name : kFiles) EXPECT_EQ(ReadBytes(name), Bytes(std::string(name) + " antes")) << name;
  EXPECT_FALSE(std::filesystem::exists(copies::kPendingRestore));
  EXPECT_FALSE(std::filesystem::exists(L"ventas.dat.restaurar"));
}

}  // namespace
}  // namespace windows_tests
