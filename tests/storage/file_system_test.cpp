// The real file system's open modes where they guard what they write: a new file made
// exclusively, which takes no name that is already there and follows no link; and the
// calls on folders, on the real file system and the one in memory alike.
#include "storage/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "support/in_memory_file_system.h"
#include "support/scratch_dir.h"

namespace storage {
namespace {

using testing_support::Bytes;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// Writes `text` into a file made by kCreateNew.
Status CreateNew(FileSystem& fs, const std::string& name, const std::string& text) {
  std::unique_ptr<File> file;
  Status status = fs.Open(name, OpenMode::kCreateNew, &file);
  if (!status.ok()) return status;
  status = file->WriteAt(0, Bytes(text));
  const Status closed = file->Close();
  return status.ok() ? closed : status;
}

TEST(CreateNew, MakesAFileThatIsNotThereAndRefusesOneThatIs) {
  ScratchDir dir;
  ASSERT_TRUE(CreateNew(RealFileSystem(), "clientes.dat.nuevo", "nuevo").ok());
  EXPECT_EQ(ReadBytes("clientes.dat.nuevo"), Bytes("nuevo"));

  const Status again = CreateNew(RealFileSystem(), "clientes.dat.nuevo", "otra vez");
  EXPECT_EQ(again.error_code(), EEXIST) << again.ToString();
  EXPECT_EQ(again.operation(), FileOperation::kOpen);
  EXPECT_EQ(again.file(), "clientes.dat.nuevo");
  EXPECT_EQ(ReadBytes("clientes.dat.nuevo"), Bytes("nuevo"));

  std::filesystem::create_directory("carpeta");
  EXPECT_EQ(CreateNew(RealFileSystem(), "carpeta", "x").error_code(), EEXIST);
}

TEST(CreateNew, TheFileSystemInMemoryRefusesANameThatIsThere) {
  testing_support::InMemoryFileSystem fs;
  fs.Put("ventas.dat.nuevo", Bytes("antes"));
  EXPECT_EQ(CreateNew(fs, "ventas.dat.nuevo", "x").error_code(), EEXIST);
  ASSERT_TRUE(CreateNew(fs, "clientes.dat.nuevo", "nuevo").ok());
  EXPECT_EQ(fs.contents(), (testing_support::InMemoryFileSystem::Contents{{"clientes.dat.nuevo", Bytes("nuevo")},
                                                                          {"ventas.dat.nuevo", Bytes("antes")}}));
}

#ifndef _WIN32
// A link planted under the name, to a file that is there or to one that is not yet, is
// neither written through nor followed to make its target. (Windows: the same in
// tests/windows/windows_file_system_test.cpp.)
TEST(CreateNew, NeverFollowsALinkUnderTheName) {
  ScratchDir dir;
  WriteBytes("victima", Bytes("intacta"));
  std::filesystem::create_symlink("victima", "clientes.dat.nuevo");
  std::filesystem::create_symlink("no-existe", "ventas.dat.nuevo");

  EXPECT_EQ(CreateNew(RealFileSystem(), "clientes.dat.nuevo", "ajeno").error_code(), EEXIST);
  EXPECT_EQ(CreateNew(RealFileSystem(), "ventas.dat.nuevo", "ajeno").error_code(), EEXIST);
  EXPECT_EQ(ReadBytes("victima"), Bytes("intacta"));
  EXPECT_FALSE(std::filesystem::exists("no-existe"));
  EXPECT_TRUE(std::filesystem::is_symlink("clientes.dat.nuevo"));
  EXPECT_TRUE(std::filesystem::is_symlink("ventas.dat.nuevo"));
}
#endif

// The folder calls, the same on the real file system and in memory.
class Folders : public ::testing::TestWithParam<bool> {
 protected:
  FileSystem& fs() { return GetParam() ? RealFileSystem() : static_cast<FileSystem&>(memory_); }
  std::vector<FolderEntry> Listed(const std::string& folder) {
    std::vector<FolderEntry> entries;
    const Status status = fs().ListFolder(folder, &entries);
    EXPECT_TRUE(status.ok()) << status.ToString();
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
  }

  ScratchDir dir_;
  testing_support::InMemoryFileSystem memory_;
};

TEST_P(Folders, AreMadeListedAndRemovedWithTheFilesInThem) {
  ASSERT_TRUE(fs().MakeFolder("copias").ok());
  ASSERT_TRUE(fs().SyncFolder("copias").ok());
  ASSERT_TRUE(fs().MakeFolder("copias/una").ok());
  ASSERT_TRUE(CreateNew(fs(), "copias/una/clientes.dat", "abc").ok());
  ASSERT_TRUE(fs().SyncFolder("copias/una/clientes.dat").ok());
  ASSERT_TRUE(CreateNew(fs(), "ventas.dat", "v").ok());

  EXPECT_EQ(Listed("."), (std::vector<FolderEntry>{{"copias", true}, {"ventas.dat", false}}));
  EXPECT_EQ(Listed("copias"), (std::vector<FolderEntry>{{"una", true}}));
  EXPECT_EQ(Listed("copias/una"), (std::vector<FolderEntry>{{"clientes.dat", false}}));
  bool exists = true;
  ASSERT_TRUE(fs().Exists("copias/una", &exists).ok());
  EXPECT_FALSE(exists) << "a folder is no plain file";

  EXPECT_EQ(fs().MakeFolder("copias/una").error_code(), EEXIST);
  EXPECT_EQ(fs().MakeFolder("ventas.dat").error_code(), EEXIST);
  EXPECT_EQ(fs().MakeFolder("no-hay/otra").error_code(), ENOENT);
  const Status not_empty = fs().RemoveFolder("copias/una");
  EXPECT_EQ(not_empty.error_code(), ENOTEMPTY) << not_empty.ToString();
  EXPECT_EQ(not_empty.operation(), FileOperation::kRemoveFolder);
  std::vector<FolderEntry> entries;
  const Status missing = fs().ListFolder("no-hay", &entries);
  EXPECT_EQ(missing.error_code(), ENOENT);
  EXPECT_EQ(missing.operation(), FileOperation::kListFolder);
  EXPECT_EQ(missing.file(), "no-hay");

  ASSERT_TRUE(fs().Remove("copias/una/clientes.dat").ok());
  ASSERT_TRUE(fs().RemoveFolder("copias/una").ok());
  EXPECT_EQ(Listed("copias"), std::vector<FolderEntry>{});
  EXPECT_EQ(fs().RemoveFolder("copias/una").error_code(), ENOENT);
}

TEST_P(Folders, AFileIsReadBackAsItWasWrittenAndFlushed) {
  ASSERT_TRUE(fs().MakeFolder("copias").ok());
  std::unique_ptr<File> file;
  ASSERT_TRUE(fs().Open("copias/ventas.dat", OpenMode::kCreateNew, &file).ok());
  ASSERT_TRUE(file->WriteAt(0, Bytes("una venta")).ok());
  ASSERT_TRUE(file->Flush().ok());
  ASSERT_TRUE(file->Close().ok());
  std::unique_ptr<File> back;
  ASSERT_TRUE(fs().Open("copias/ventas.dat", OpenMode::kReadBack, &back).ok());
  std::vector<uint8_t> read(32);
  size_t got = 0;
  ASSERT_TRUE(back->ReadAt(0, read, &got).ok());
  read.resize(got);
  EXPECT_EQ(read, Bytes("una venta"));
  EXPECT_FALSE(back->WriteAt(0, Bytes("x")).ok()) << "read back is read only";
  EXPECT_EQ(fs().Open("copias/otra.dat", OpenMode::kReadBack, &back).error_code(), ENOENT);
}

INSTANTIATE_TEST_SUITE_P(RealAndInMemory, Folders, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Real" : "InMemory"; });

#ifndef _WIN32
// A link to a folder is listed as no folder: nothing that walks copies follows one.
TEST(ListFolder, TakesNoLinkForTheFolderItPointsTo) {
  ScratchDir dir;
  std::filesystem::create_directory("lejos");
  std::filesystem::create_directory_symlink("lejos", "2026-01-01_000000");
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(RealFileSystem().ListFolder(".", &entries).ok());
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  EXPECT_EQ(entries, (std::vector<FolderEntry>{{"2026-01-01_000000", false}, {"lejos", true}}));
}
#endif

// A name changed in another folder than the working one (a file the user chose) is
// made durable in that folder: its flush fails where that folder is not there, and
// works where it is. (Windows has no flush of a folder: a rename there is written
// through.)
#ifndef _WIN32
TEST(SyncFolder, FlushesTheFolderThatHoldsTheName) {
  ScratchDir dir;
  std::filesystem::create_directory("exportes");
  const std::string here = std::filesystem::current_path().string();
  EXPECT_TRUE(RealFileSystem().SyncFolder("ventas.csv").ok());
  EXPECT_TRUE(RealFileSystem().SyncFolder("exportes/ventas.csv").ok());
  EXPECT_TRUE(RealFileSystem().SyncFolder(here + "/exportes/ventas.csv").ok());
  const Status missing = RealFileSystem().SyncFolder("no-hay/ventas.csv");
  EXPECT_EQ(missing.error_code(), ENOENT) << missing.ToString();
  EXPECT_EQ(missing.file(), "no-hay/ventas.csv");
  EXPECT_EQ(missing.operation(), FileOperation::kSyncFolder);
}
#endif

}  // namespace
}  // namespace storage
