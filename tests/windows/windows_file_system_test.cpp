// The storage layer on Windows where Windows differs from POSIX: files another handle
// holds open, names that differ only in case, the read-only attribute, names outside
// ASCII and a disk that fills up.
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "messages/status_messages.h"
#include "storage/file_system.h"
#include "storage/record_file.h"
#include "storage/replace_by_rewrite.h"
#include "storage/windows_error.h"
#include "store/sample_sale.h"
#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"

namespace windows_tests {
namespace {

using storage::File;
using storage::FileSystem;
using storage::OpenMode;
using storage::RealFileSystem;
using storage::Status;
using testing_support::Bytes;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::SampleSale;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

std::vector<uint8_t> ReadThrough(File& file) {
  std::vector<uint8_t> bytes(64);
  size_t got = 0;
  EXPECT_TRUE(file.ReadAt(0, bytes, &got).ok());
  bytes.resize(got);
  return bytes;
}

Status Replace(const std::string& data_file, const std::string& text) {
  const auto image = Bytes(text);
  return storage::ReplaceWithImage(RealFileSystem(), data_file, "clientes.tmp", image);
}

// Wine keeps the read-only attribute as the Unix write permission, which a process that
// may override file permissions (root, as a rule) passes. Wine maps the Unix root folder
// to drive Z:, so its own process status tells: bit 1 of the effective capabilities is
// CAP_DAC_OVERRIDE.
bool UnderWineOverridingPermissions() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr) return false;
  std::ifstream status("Z:\\proc\\self\\status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("CapEff:", 0) != 0) continue;
    std::istringstream fields(line.substr(7));
    unsigned long long capabilities = 0;
    fields >> std::hex >> capabilities;
    return (capabilities & 0x2) != 0;
  }
  return false;
}

class WindowsFileSystemTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
  FileSystem& fs_ = RealFileSystem();
};

// Windows replaces no file that a handle holds open (POSIX does): the replace is refused
// as "in use" and leaves everything as it was, unless the other handle lets go within
// the moment that the replace waits for a scanner or a backup to finish with the file.
TEST_F(WindowsFileSystemTest, AFileThatAnotherHandleReadsIsReplacedOnlyOnceItIsClosed) {
  WriteBytes("clientes.dat", Bytes("antes"));
  std::unique_ptr<File> reader;
  ASSERT_TRUE(fs_.Open("clientes.dat", OpenMode::kReadOnly, &reader).ok());

  const Status refused = Replace("clientes.dat", "despues");
  EXPECT_EQ(refused.error_code(), EBUSY);
  EXPECT_EQ(messages::Message(refused), "No se pudo reemplazar el archivo \"clientes.dat\": el archivo está en uso.");
  EXPECT_EQ(ReadBytes("clientes.dat"), Bytes("antes"));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"clientes.dat"});
  EXPECT_EQ(ReadThrough(*reader), Bytes("antes"));

  std::thread lets_go([&] {
    Sleep(50);
    reader.reset();
  });
  const Status replaced = Replace("clientes.dat", "despues");
  lets_go.join();
  ASSERT_TRUE(replaced.ok()) << replaced.ToString();
  EXPECT_EQ(ReadBytes("clientes.dat"), Bytes("despues"));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"clientes.dat"});
}

// Some programs (a spreadsheet, a backup) open a file sharing nothing: no one else can
// open it then. A sale that needs that file is refused as "in use" and changes nothing.
TEST_F(WindowsFileSystemTest, AFileOpenedElsewhereWithoutSharingStopsTheSaleBeforeAnyChange) {
  SampleSale sample;
  sample.WriteFilesBefore();
  HANDLE exclusive =
      CreateFileW(L"productos.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  const auto result = store::RecordSale(fs_, sample.sale());
  CloseHandle(exclusive);

  ASSERT_FALSE(result.status.ok());
  EXPECT_TRUE(result.restored);
  EXPECT_EQ(result.status.error_code(), EBUSY);
  EXPECT_EQ(result.status.file(), "productos.dat");
  EXPECT_NE(messages::Message(result.status).find("\"productos.dat\": el archivo está en uso."), std::string::npos)
      << result.status.ToString();
  sample.ExpectUnchanged();
}

TEST_F(WindowsFileSystemTest, ANameThatDiffersOnlyInCaseIsTheSameFile) {
  WriteBytes("Clientes.dat", Bytes("antes"));
  bool exists = false;
  ASSERT_TRUE(fs_.Exists("clientes.dat", &exists).ok());
  EXPECT_TRUE(exists);
  std::unique_ptr<File> file;
  ASSERT_TRUE(fs_.Open("CLIENTES.DAT", OpenMode::kOpenOrCreate, &file).ok());
  EXPECT_EQ(ReadThrough(*file), Bytes("antes"));
  ASSERT_TRUE(file->Close().ok());

  ASSERT_TRUE(Replace("clientes.dat", "despues").ok());
  // Replaced, not joined by a second file.
  const auto names = FilesHere();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(_stricmp(names[0].c_str(), "clientes.dat"), 0) << names[0];
  EXPECT_EQ(ReadBytes("clientes.dat"), Bytes("despues"));
}

TEST_F(WindowsFileSystemTest, AReadOnlyDataFileIsReadButNeverChanged) {
  // The windows_tests_without_overrides test runs this one where root would skip it.
  if (UnderWineOverridingPermissions()) GTEST_SKIP() << "Wine with CAP_DAC_OVERRIDE ignores the read-only attribute";
  WriteBytes("clientes.dat", Bytes("antes"));
  ASSERT_TRUE(SetFileAttributesW(L"clientes.dat", FILE_ATTRIBUTE_READONLY));

  std::unique_ptr<File> file;
  ASSERT_TRUE(fs_.Open("clientes.dat", OpenMode::kReadOnly, &file).ok());
  EXPECT_EQ(ReadThrough(*file), Bytes("antes"));
  ASSERT_TRUE(file->Close().ok());

  const Status opened = fs_.Open("clientes.dat", OpenMode::kOpenOrCreate, &file);
  EXPECT_EQ(opened.error_code(), EACCES);
  EXPECT_EQ(messages::Message(opened),
            "No se pudo abrir el archivo \"clientes.dat\": no tiene permiso para usar el archivo o la carpeta.");
  const Status replaced = Replace("clientes.dat", "despues");
  EXPECT_EQ(replaced.error_code(), EACCES);
  EXPECT_EQ(replaced.file(), "clientes.dat");
  EXPECT_EQ(fs_.Remove("clientes.dat").error_code(), EACCES);

  EXPECT_EQ(ReadBytes("clientes.dat"), Bytes("antes"));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"clientes.dat"});
  SetFileAttributesW(L"clientes.dat", FILE_ATTRIBUTE_NORMAL);
}

// Names are UTF-8 in the program and must reach Windows as the same letters.
TEST_F(WindowsFileSystemTest, AFolderAndFileNamesWithÑAndAccents) {
  const std::filesystem::path folder = L"Clínica Peña Ñandú";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  std::filesystem::current_path(folder);

  SampleSale sample;
  sample.WriteFilesBefore();
  const auto result = store::RecordSale(fs_, sample.sale());
  ASSERT_TRUE(result.status.ok()) << result.status.ToString();
  sample.ExpectRecorded();

  std::unique_ptr<File> file;
  ASSERT_TRUE(fs_.Open("señales ÁÉÍÓÚ.dat", OpenMode::kCreateEmpty, &file).ok());
  ASSERT_TRUE(file->Close().ok());
  EXPECT_TRUE(std::filesystem::exists(L"señales ÁÉÍÓÚ.dat"));
  std::unique_ptr<storage::FileLock> lock;
  EXPECT_TRUE(fs_.LockExclusive("quelvaro.lock", &lock).ok());

  const Status missing = fs_.Open("Ñandú.dat", OpenMode::kReadOnly, &file);
  EXPECT_EQ(messages::Message(missing), "No se pudo abrir el archivo \"Ñandú.dat\": el archivo no existe.");
  std::filesystem::current_path(dir_.path());
}

// A new file made exclusively takes no name that is there, and leaves that file as it was.
TEST_F(WindowsFileSystemTest, ANewFileMadeExclusivelyTakesNoNameThatIsThere) {
  WriteBytes("clientes.dat.nuevo", Bytes("antes"));
  std::unique_ptr<File> file;
  const Status refused = fs_.Open("clientes.dat.nuevo", OpenMode::kCreateNew, &file);
  EXPECT_EQ(refused.error_code(), EEXIST) << refused.ToString();
  EXPECT_EQ(ReadBytes("clientes.dat.nuevo"), Bytes("antes"));
  ASSERT_TRUE(fs_.Open("ventas.dat.nuevo", OpenMode::kCreateNew, &file).ok());
  ASSERT_TRUE(file->WriteAt(0, Bytes("nuevo")).ok() && file->Close().ok());
  EXPECT_EQ(ReadBytes("ventas.dat.nuevo"), Bytes("nuevo"));
}

// Nor a symbolic link there (to a file that is there, or to none), which is neither
// written through nor followed to make its target. Wine's CreateSymbolicLinkW reports
// success and makes no link: there the case cannot be set up, and is skipped.
TEST_F(WindowsFileSystemTest, ANewFileMadeExclusivelyFollowsNoLink) {
  WriteBytes("victima", Bytes("intacta"));
  const wchar_t* const links[][2] = {{L"productos.dat.nuevo", L"victima"}, {L"proveedores.dat.nuevo", L"no-existe"}};
  for (const auto& [link, target] : links) {
    const bool made = CreateSymbolicLinkW(link, target, SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
                      std::filesystem::is_symlink(link);
    if (!made) GTEST_SKIP() << "no symbolic link can be made here (error " << GetLastError() << ")";
    std::unique_ptr<File> file;
    const std::string name = std::filesystem::path(link).string();
    const Status refused = fs_.Open(name, OpenMode::kCreateNew, &file);
    EXPECT_EQ(refused.error_code(), EEXIST) << name << ": " << refused.ToString();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
  EXPECT_EQ(ReadBytes("victima"), Bytes("intacta"));
  EXPECT_FALSE(std::filesystem::exists(L"no-existe"));
}

// The disk fills up at each write of a sale in turn, with the code Windows gives: the
// sale is refused with the Spanish reason and the three files are as before.
TEST_F(WindowsFileSystemTest, ADiskThatFillsUpAtAnyWriteLeavesTheFilesAsTheyWere) {
  const int disk_full = storage::ErrorCodeFromWindows(ERROR_DISK_FULL);
  SampleSale sample;
  int refused = 0;
  for (int64_t k = 1;; ++k) {
    for (const auto& name : FilesHere()) std::filesystem::remove(name);
    sample.WriteFilesBefore();
    testing_support::FaultInjectingFileSystem fs;
    fs.Arm({testing_support::FaultKind::kDiskFull, k, disk_full, 0, testing_support::Call::kWrite});
    const auto result = store::RecordSale(fs, sample.sale());
    if (!fs.fault_fired()) {
      ASSERT_TRUE(result.status.ok());
      break;
    }
    ++refused;
    ASSERT_FALSE(result.status.ok()) << "write " << k;
    EXPECT_TRUE(result.restored) << "write " << k;
    EXPECT_NE(messages::Message(result.status).find(": no queda espacio en el disco."), std::string::npos)
        << result.status.ToString();
    sample.ExpectUnchanged("disk full from write " + std::to_string(k));
  }
  EXPECT_GE(refused, 3);
}

}  // namespace
}  // namespace windows_tests
