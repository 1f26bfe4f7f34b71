/*
 * Makes the benchmarks' data files in memory and reads, writes and copies files on the real disk.
 * Surnames builds a pool, Pick draws from it, and the client and product makers turn the draws
 * into records through the storage layouts and join them into one image. The seeds are fixed, so
 * repeated calls with the same arguments give the same bytes and runs can be compared.
 */
#include "support/data_files.h"

#include <cstdlib>
#include <memory>
#include <random>

#include "storage/records.h"
#include "support/record_builder.h"

namespace bench_support {

using namespace storage;
using testing_support::Join;
using testing_support::Record;

std::vector<std::string> Surnames(int distinct) {
  static const char* const kStarts[] = {"Gar", "Rod", "Fer", "Lop", "Mar", "San", "Gon", "Per", "Gom", "Dia",
                                        "Alv", "Mor", "Mu",  "Jim", "Ru",  "Her", "Nu",  "Ca",  "Ort", "Rom"};
  static const char* const kMiddles[] = {"", "a", "e", "i", "o", "u", "ar", "er", "ill", "ont", "ñ", "al"};
  static const char* const kEnds[] = {"ez", "ia", "ero", "ado", "ino", "as", "os", "uez", "al", "ón", "es", "ana"};
  std::vector<std::string> names;
  for (int i = 0; static_cast<int>(names.size()) < distinct; ++i) {
    // The index is split like a number with mixed digits: 20 starts, then 12 middles, then 12
    // ends, which makes 2880 combinations. Index 25 gives "San" + "a" + "ez"; index 2880 starts
    // over with "Garez" and adds " 1".
    const int a = i % 20, b = (i / 20) % 12, c = (i / 240) % 12, d = i / 2880;
    std::string name = std::string(kStarts[a]) + kMiddles[b] + kEnds[c];
    if (d > 0) {
      name += ' ';
      name += std::to_string(d);
    }
    names.push_back(name);
  }
  return names;
}

namespace {

// Only the code and the surname differ between records. Codes count up from 1 in the order given,
// so they follow the file's order and not the order of drawing.
std::vector<uint8_t> Clients(const std::vector<std::string>& surnames) {
  std::vector<std::vector<uint8_t>> records;
  records.reserve(surnames.size());
  int code = 0;
  for (const std::string& surname : surnames) {
    records.push_back(
        Record(ClienteLayout(), {std::to_string(++code), "Ana", surname, "Toby", "01/02/2026", "vacunado"}));
  }
  return Join(records);
}

// Draws with replacement, so surnames repeat: 32767 clients from a pool of 3000 share each one
// about eleven times. distinct must be at least 1, or the upper bound pool.size() - 1 wraps round.
// Each caller has its own seed, so clients in order and clients at random come from different
// draws.
std::vector<std::string> Pick(int count, int distinct, unsigned seed) {
  const auto pool = Surnames(distinct);
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> which(0, pool.size() - 1);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(pool[which(random)]);
  return names;
}

}  // namespace

std::vector<uint8_t> SortedClients(int count, int distinct, bool one_appended) {
  auto names = Pick(count, distinct, 1);
  // The last draw is set aside before the sort and put back after it, so the file still holds
  // count records. This needs count to be at least 1.
  const std::string extra = names.back();
  if (one_appended) names.pop_back();
  // The names are compared as fixed 25-byte fields with CompareNameKeys, not as strings, since a
  // plain string order could differ from the one the name sort leaves.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    FixedText<25> x, y;
    x.Assign(a);
    y.Assign(b);
    return CompareNameKeys(x.bytes(), y.bytes()) < 0;
  });
  if (one_appended) names.push_back(extra);
  return Clients(names);
}

std::vector<uint8_t> RandomClients(int count, int distinct) { return Clients(Pick(count, distinct, 2)); }

std::vector<uint8_t> RandomProducts(int count, int distinct) {
  const auto names = Pick(count, distinct, 3);
  std::vector<std::vector<uint8_t>> records;
  int code = 0;
  for (const std::string& name : names) {
    ++code;
    // The third field runs through 97 values from 0.5 to 96.5: product 100 gets 100 % 97 = 3, so
    // "3.5".
    records.push_back(Record(ProductoLayout(), {std::string("P").append(std::to_string(code)), "Producto " + name,
                                                std::to_string(code % 97) + ".5", "1000000", "5", "12/2027", "PR1"}));
  }
  return Join(records);
}

std::vector<uint8_t> Sales(int count) {
  std::vector<std::vector<uint8_t>> records;
  records.reserve(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) {
    records.push_back(Record(VentaLayout(), {std::to_string(i), "22/12/2026", "7", "Efectivo", "34"}));
  }
  return Join(records);
}

std::vector<uint8_t> SaleLines(int sales) {
  std::vector<uint8_t> bytes;
  // Three sales in a row have 2, 3 and 1 lines, so two per sale is the average to reserve. Two
  // sales alone need five lines, and the vector then grows past the four reserved.
  bytes.reserve(static_cast<size_t>(sales) * 2 * DetalleVentaLayout().length);
  for (int i = 1; i <= sales; ++i) {
    for (int line = 0; line <= i % 3; ++line) {
      const auto record =
          Record(DetalleVentaLayout(), {std::to_string(i), "Producto " + std::to_string(line + 1), "1"});
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
  }
  return bytes;
}

bool CopyAndFlush(const std::string& from, const std::string& copy) {
  std::unique_ptr<File> in;
  std::unique_ptr<File> out;
  if (!RealFileSystem().Open(from, OpenMode::kReadOnly, &in).ok() ||
      !RealFileSystem().Open(copy, OpenMode::kCreateEmpty, &out).ok()) {
    return false;
  }
  std::vector<uint8_t> buffer(size_t{1} << 20);
  // Memory stays at one buffer whatever the file's size. A file of 2.5 MiB, with full reads, goes
  // in pieces of 1, 1 and 0.5 MiB, and the read that brings nothing ends the loop. Only the bytes
  // got are written, as the last piece is shorter than the buffer.
  for (int64_t offset = 0;;) {
    size_t got = 0;
    if (!in->ReadAt(offset, buffer, &got).ok()) return false;
    if (got == 0) break;
    if (!out->WriteAt(offset, std::span<const uint8_t>(buffer.data(), got)).ok()) return false;
    offset += static_cast<int64_t>(got);
  }
  return out->Flush().ok() && out->Close().ok() && in->Close().ok();
}

bool ReadWriteFlush(const std::string& from, const std::string& copy) {
  std::unique_ptr<File> in;
  std::unique_ptr<File> out;
  int64_t length = 0;
  if (!RealFileSystem().Open(from, OpenMode::kReadOnly, &in).ok() || !in->Length(&length).ok()) return false;
  // The buffer is allocated and zeroed at each call, so that cost is part of the baseline's time.
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  size_t got = 0;
  return in->ReadAt(0, bytes, &got).ok() && RealFileSystem().Open(copy, OpenMode::kCreateEmpty, &out).ok() &&
         out->WriteAt(0, bytes).ok() && out->Flush().ok() && out->Close().ok() && in->Close().ok();
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  // On disk before the measured part starts, as the data files of a running practice are.
  std::unique_ptr<File> file;
  // A failure ends the process, so no benchmark goes on to measure a file that was not fully
  // written.
  if (!RealFileSystem().Open(name, OpenMode::kCreateEmpty, &file).ok() || !file->WriteAt(0, bytes).ok() ||
      !file->Flush().ok() || !file->Close().ok()) {
    std::abort();
  }
}

}  // namespace bench_support
