/*
 * Holds OrdenarArchivo, which sorts a record file by its name field, to the exact result of a
 * plain exchange loop, byte for byte. ClientsFile numbers the records it builds, the sort runs on
 * them in a scratch folder, and Codes reads the numbers back, so that the place of equal names can
 * be checked as well. Fixed cases come first, then random files and random ranks, and last the
 * sort is made to fail at one file system call after another.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include "storage/records.h"
#include "support/case_name.h"
#include "support/exchange_loop.h"
#include "support/fault_injecting_file_system.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"

namespace storage {
namespace {

using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// The plain exchange loop on the file's bytes, which the fast sort must match.
std::vector<uint8_t> ReferenceExchangeSort(const std::vector<uint8_t>& file, const RecordLayout& layout) {
  const FieldInfo& key = layout.fields[layout.name_field];
  return testing_support::ExchangeSorted(file, layout.length, {key.offset, key.width});
}

// A clients file from surnames, each record numbered in its Codigo so that equal
// surnames can be told apart afterwards.
std::vector<uint8_t> ClientsFile(const std::vector<std::string>& surnames) {
  std::vector<std::vector<uint8_t>> records;
  for (const auto& surname : surnames) {
    const std::string number = std::to_string(records.size() + 1);
    records.push_back(testing_support::Record(ClienteLayout(), {number, "n" + number, surname}));
  }
  return testing_support::Join(records);
}

// Gives the Codigo of each whole record in file order, read from its first ten bytes; a last
// record cut short is left out.
std::vector<std::string> Codes(const std::vector<uint8_t>& file) {
  std::vector<std::string> codes;
  const size_t length = ClienteLayout().length;
  for (size_t offset = 0; offset + length <= file.size(); offset += length) {
    codes.push_back(Trim(Cp1252ToUtf8(std::span<const uint8_t>(file).subspan(offset, 10))));
  }
  return codes;
}

// Call it in a folder with no other files: the check on FilesHere allows only clientes.dat, so a
// temp.tmp left behind fails it.
std::vector<uint8_t> SortOnDisk(const std::vector<uint8_t>& file) {
  WriteBytes("clientes.dat", file);
  Status status = OrdenarArchivo(RealFileSystem(), "clientes.dat", "temp.tmp", ClienteLayout());
  EXPECT_TRUE(status.ok()) << status.ToString();
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"clientes.dat"});
  return ReadBytes("clientes.dat");
}

struct SortCase {
  const char* what;
  std::vector<std::string> surnames;
  std::vector<std::string> codes_after;  // record order afterwards, by Codigo
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.what; }

class NameSortCases : public ::testing::TestWithParam<SortCase> {};

// The codes are checked against an order written by hand and the bytes against the exchange loop,
// so a mistake shared by the sort and the loop still shows.
TEST_P(NameSortCases, LeavesTheFileInKeyOrder) {
  ScratchDir dir;
  const auto file = ClientsFile(GetParam().surnames);
  const auto sorted = SortOnDisk(file);
  EXPECT_EQ(Codes(sorted), GetParam().codes_after) << GetParam().what;
  EXPECT_EQ(sorted, ReferenceExchangeSort(file, ClienteLayout())) << GetParam().what;
}

// Equal keys may change places: for Lopez 1, Lopez 2, Diaz 3 the first pass swaps Diaz with Lopez
// 1, which gives 3, 2, 1. Nor is the order that of the stored bytes: the euro sign is 0x80, below
// 0xFC for ü, yet comes after it, as its code point U+20AC does.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, NameSortCases,
    ::testing::Values(SortCase{"case before accents", {"Perez", "alvarez", "Alvarez"}, {"3", "1", "2"}},
                      SortCase{"ñ after every plain letter", {"Zapata", "Ñuñez", "Abad"}, {"3", "1", "2"}},
                      SortCase{"prefix first", {"Paz Gomez", "Paz"}, {"2", "1"}},
                      SortCase{"shorter first", {"Paza", "Paz"}, {"2", "1"}},
                      SortCase{"equal keys change order", {"Lopez", "Lopez", "Diaz"}, {"3", "2", "1"}},
                      SortCase{"leading space first", {"Abad", " Zapata", "9nueve"}, {"2", "3", "1"}},
                      SortCase{"digits before capitals", {"a", "A", "0"}, {"3", "2", "1"}},
                      SortCase{"euro sign after ü", {"€uro", "üna", "Úrsula"}, {"3", "2", "1"}},
                      SortCase{"already in order", {"Abad", "Baez", "Baez", "Cano"}, {"1", "2", "3", "4"}}),
    [](const auto& p) { return testing_support::CaseName(p.index, p.param.what); });

TEST(NameSort, AlreadySortedFileIsNotWrittenAndSortingAgainChangesNothing) {
  ScratchDir dir;
  const auto once = SortOnDisk(ClientsFile({"Ruiz", "Abad", "Ruiz", "Mora", "Abad", "Ruiz"}));
  // The first sort ran on the real file system, so these counts cover the second sort alone.
  FaultInjectingFileSystem fs;
  ASSERT_TRUE(OrdenarArchivo(fs, "clientes.dat", "temp.tmp", ClienteLayout()).ok());
  EXPECT_EQ(fs.calls(Call::kWrite), 0);
  EXPECT_EQ(fs.calls(Call::kRename), 0);
  EXPECT_EQ(ReadBytes("clientes.dat"), once);
}

TEST(NameSort, EmptyOrMissingFileIsLeftEmpty) {
  ScratchDir dir;
  // The file is not there beforehand; the sort succeeds and makes it, empty.
  ASSERT_TRUE(OrdenarArchivo(RealFileSystem(), "productos.dat", "tempo.tmp", ProductoLayout()).ok());
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"productos.dat"});
  EXPECT_TRUE(ReadBytes("productos.dat").empty());
}

TEST(NameSort, GivesTheFileAsItStandsAfterwards) {
  ScratchDir dir;
  WriteBytes("clientes.dat", ClientsFile({"Ruiz", "Abad"}));
  std::vector<uint8_t> image;
  ASSERT_TRUE(OrdenarArchivo(RealFileSystem(), "clientes.dat", "temp.tmp", ClienteLayout(), &image).ok());
  EXPECT_EQ(image, ReadBytes("clientes.dat"));
  EXPECT_EQ(Codes(image), (std::vector<std::string>{"2", "1"}));
}

// Thousands of random files with few distinct keys, of whole and of partial lengths,
// against the plain transcription of the loop.
TEST(NameSort, MatchesTheExchangeLoopOnRandomFiles) {
  ScratchDir dir;
  // A fixed seed, so that a failing round comes up again on the next run.
  std::mt19937 random(7);
  const std::vector<std::string> names = {"Lopez", "Diaz", "Abad", "Ñuñez", "lopez", " Lopez", "", "Lopez2"};
  int partial_files = 0;
  for (int round = 0; round < 3000; ++round) {
    const int n = std::uniform_int_distribution<int>(0, round < 2000 ? 9 : 40)(random);
    // Only the first `distinct` names are drawn from, so many files repeat a key, and there the
    // result depends on the very swaps the loop makes.
    const int distinct = std::uniform_int_distribution<int>(1, static_cast<int>(names.size()))(random);
    std::vector<std::string> surnames;
    for (int i = 0; i < n; ++i) surnames.push_back(names[std::uniform_int_distribution<int>(0, distinct - 1)(random)]);
    auto file = ClientsFile(surnames);
    if (round % 3 == 0 && !file.empty()) {
      // Cut the last record short, often at exactly half of it.
      const size_t cut = round % 2 == 0 ? 60 : std::uniform_int_distribution<size_t>(1, 119)(random);
      file.resize(file.size() - cut);
      ++partial_files;
    }
    WriteBytes("clientes.dat", file);
    std::vector<uint8_t> image;
    Status status = OrdenarArchivo(RealFileSystem(), "clientes.dat", "temp.tmp", ClienteLayout(), &image);
    ASSERT_TRUE(status.ok()) << status.ToString();
    const auto expected = ReferenceExchangeSort(file, ClienteLayout());
    ASSERT_EQ(ReadBytes("clientes.dat"), expected)
        << "round " << round << " with " << n << " records, length " << file.size();
    ASSERT_EQ(image, expected);
  }
  // A third of the 3000 rounds may cut, less those that drew no records: about a tenth of the
  // smaller rounds, which leaves some 925. The bound shows that partial files were really tried.
  EXPECT_GT(partial_files, 900);
}

TEST(NameSort, ExchangeOrderOfRanksMatchesTheLoopIncludingTheShortenedLastStep) {
  std::mt19937 random(11);
  for (int round = 0; round < 5000; ++round) {
    const int n = std::uniform_int_distribution<int>(0, 30)(random);
    const int distinct = std::uniform_int_distribution<int>(1, 6)(random);
    std::vector<int32_t> ranks(n);
    for (auto& r : ranks) r = std::uniform_int_distribution<int>(0, distinct - 1)(random);
    // Ranks must be dense for the fast rule; renumber them.
    std::vector<int32_t> present(ranks);
    // For example {5, 2, 5} has the distinct values {2, 5} and becomes {1, 0, 1}: the order
    // between ranks stays and the gaps go.
    std::sort(present.begin(), present.end());
    present.erase(std::unique(present.begin(), present.end()), present.end());
    for (auto& r : ranks)
      r = static_cast<int32_t>(std::lower_bound(present.begin(), present.end(), r) - present.begin());
    for (bool skip_last : {false, true}) {
      std::vector<int32_t> order(n);
      std::iota(order.begin(), order.end(), 0);
      // With skip_last the outer loop ends one step early, so the last two places are not compared
      // with each other: ranks {1, 0} keep the order 0, 1 instead of getting 1, 0. With n of 0 or
      // 1 the loop does not run.
      const int last = skip_last ? n - 2 : n - 1;
      for (int i = 0; i < last; ++i) {
        for (int j = i + 1; j < n; ++j) {
          if (ranks[order[j]] < ranks[order[i]]) std::swap(order[i], order[j]);
        }
      }
      ASSERT_EQ(ExchangeSortOrder(ranks, skip_last), order) << "round " << round << " skip " << skip_last;
    }
  }
}

// Each call of the sort failed in turn: the file keeps its former bytes, no temporary file stays.
// A failure at any call leaves the file as it was; only one that comes after the
// sorted copy has taken the file's place (the folder's flush) leaves it sorted, says
// so, and still hands back the file as it now stands.
TEST(NameSort, AFailureAtAnyCallLeavesTheFileAsItWasOrSaysItIsSorted) {
  ScratchDir dir;
  const auto before = ClientsFile({"Ruiz", "Abad", "Mora"});
  const auto sorted = ReferenceExchangeSort(before, ClienteLayout());
  for (int error : {EACCES, ENOSPC, EIO}) {
    // The number of calls is not fixed here: k grows until the sort ends before its k-th call and
    // the fault does not fire; that undisturbed run is checked too and ends the loop.
    for (int64_t k = 1;; ++k) {
      WriteBytes("clientes.dat", before);
      FaultInjectingFileSystem fs;
      fs.FailCall(Call::kAny, k, error, 100);
      std::vector<uint8_t> image;
      int32_t count = -1;
      // Starts as true, so a failure before the sorted copy is in place passes only if the sort
      // itself sets it to false.
      bool replaced = true;
      Status status = OrdenarArchivo(fs, "clientes.dat", "temp.tmp", ClienteLayout(), &image, &count, &replaced);
      if (!fs.fault_fired()) {
        ASSERT_TRUE(status.ok());
        EXPECT_EQ(ReadBytes("clientes.dat"), sorted);
        // Calls 1 to 5 at least have been failed by then, so the loop cannot pass by having tried
        // almost nothing.
        EXPECT_GT(k, 5);
        break;
      }
      EXPECT_FALSE(status.ok()) << "call " << k;
      EXPECT_EQ(status.error_code(), error);
      EXPECT_EQ(replaced, fs.fired_call().call == Call::kSyncFolder) << "call " << k;
      EXPECT_EQ(ReadBytes("clientes.dat"), replaced ? sorted : before) << "call " << k;
      if (replaced) {
        EXPECT_EQ(image, sorted);
        EXPECT_EQ(count, 3);
      }
      EXPECT_EQ(FilesHere(), std::vector<std::string>{"clientes.dat"}) << "call " << k;
    }
  }
}

}  // namespace
}  // namespace storage
