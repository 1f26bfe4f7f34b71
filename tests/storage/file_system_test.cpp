// The real file system's open modes where they guard what they write: a new file made
// exclusively, which takes no name that is already there and follows no link.
#include "storage/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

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
  EXPECT_EQ(fs.contents(), (testing_support::InMemoryFileSystem::Contents{
                               {"clientes.dat.nuevo", Bytes("nuevo")}, {"ventas.dat.nuevo", Bytes("antes")}}));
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
