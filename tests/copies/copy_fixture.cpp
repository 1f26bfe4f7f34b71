/*
 * Builds small, repeatable sets of data files in memory and carries them to and from a folder
 * through whichever FileSystem a test passes in. SampleFiles makes the bytes, PutFiles brings a
 * folder's data files into line with them, and FilesIn reads them back, so a test can compare two
 * maps for equality. PutFiles and FilesIn both go by DataFileLayouts, so FilesIn does not report
 * other names, such as a manifest; Tree lists those too. LocalCopy and LocalMoment supply the
 * request and the time.
 */
#include "copy_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "copies/copy_names.h"
#include "support/record_builder.h"

namespace copies_test {

using testing_support::Join;
using testing_support::LayoutOfFile;
using testing_support::Record;

Files SampleFiles(int day, const std::vector<std::string>& missing) {
  const std::string d = std::to_string(day);
  Files files;
  files["clientes.dat"] = Join({Record(LayoutOfFile("clientes.dat"), {"1", "Ana", "Baez", "Toby"}),
                                Record(LayoutOfFile("clientes.dat"), {"2", "Eva", "Castro", "Mia"})});
  // Only the last field of P1 moves with `day`: 40 on day 0, 37 on day 3.
  files["productos.dat"] = Join({Record(LayoutOfFile("productos.dat"), {"P1", "Collar", "3", std::to_string(40 - day)}),
                                 Record(LayoutOfFile("productos.dat"), {"P2", "Vacuna", "12.5", "10"})});
  files["proveedores.dat"] = Record(LayoutOfFile("proveedores.dat"), {"7", "4444", "Sur SA", "alimento"});
  std::vector<std::vector<uint8_t>> sales;
  std::vector<std::vector<uint8_t>> lines;
  // Day 0 gives sales 1 and 2, day 1 gives 1 to 3; each sale has one detail line under the same
  // number.
  for (int n = 1; n <= 2 + day; ++n) {
    sales.push_back(Record(LayoutOfFile("ventas.dat"), {std::to_string(n), "01/12/2026", "1", "Efectivo", "3"}));
    lines.push_back(Record(LayoutOfFile("detalleventas.dat"), {std::to_string(n), "Collar", "1"}));
  }
  files["ventas.dat"] = Join(sales);
  files["detalleventas.dat"] = Join(lines);
  for (const std::string& name : missing) files.erase(name);
  return files;
}

void PutFiles(storage::FileSystem& fs, const Files& files, const std::string& folder) {
  // The result is dropped because the folder may already be there.
  if (folder != ".") (void)fs.MakeFolder(folder);
  for (const auto* layout : testing_support::DataFileLayouts()) {
    if (!files.count(layout->file_name)) (void)fs.Remove(copies::InFolder(folder, layout->file_name));
  }
  for (const auto& [name, bytes] : files) {
    std::unique_ptr<storage::File> file;
    // ASSERT returns from this helper only; the calling test runs on with the failure recorded.
    ASSERT_TRUE(fs.Open(copies::InFolder(folder, name), storage::OpenMode::kCreateEmpty, &file).ok()) << name;
    // An empty entry still creates its file, with length zero, which is not the same as a missing
    // one.
    if (!bytes.empty()) {
      ASSERT_TRUE(file->WriteAt(0, bytes).ok());
    }
    ASSERT_TRUE(file->Close().ok());
  }
}

Files FilesIn(storage::FileSystem& fs, const std::string& folder) {
  Files files;
  for (const auto* layout : testing_support::DataFileLayouts()) {
    std::unique_ptr<storage::File> file;
    // A file that does not open is simply left out of the map.
    if (!fs.Open(copies::InFolder(folder, layout->file_name), storage::OpenMode::kReadOnly, &file).ok()) continue;
    int64_t length = 0;
    EXPECT_TRUE(file->Length(&length).ok());
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    size_t got = 0;
    EXPECT_TRUE(file->ReadAt(0, bytes, &got).ok());
    bytes.resize(got);
    (void)file->Close();
    files[layout->file_name] = bytes;
  }
  return files;
}

std::vector<std::string> Tree(storage::FileSystem& fs, const std::string& folder) {
  std::vector<std::string> names;
  std::vector<storage::FolderEntry> entries;
  // A folder that cannot be listed gives the same empty list as an empty one.
  if (!fs.ListFolder(folder, &entries).ok()) return names;
  for (const storage::FolderEntry& entry : entries) {
    const std::string path = folder == "." ? entry.name : folder + "/" + entry.name;
    names.push_back(entry.folder ? path + "/" : path);
    if (entry.folder) {
      for (const std::string& inside : Tree(fs, path)) names.push_back(inside);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

copies::CopyRequest LocalCopy(std::time_t made, int64_t sequence) {
  copies::CopyRequest request;
  request.place = copies::kCopiesFolder;
  request.made = made;
  request.sequence = sequence;
  request.make_place = true;
  return request;
}

std::time_t LocalMoment(int year, int month, int day, int hour, int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // A negative value makes mktime work out whether daylight saving applies.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

}  // namespace copies_test
