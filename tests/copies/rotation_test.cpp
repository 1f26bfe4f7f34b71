// The rotation: over a simulated year of copies made at random, a place keeps exactly
// the copies that the rule gives, each as it was made; a clock set back loses nothing
// made before; a copy never finished goes, and what is not the program's stays.
#include "copies/rotation.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "copies/copy_check.h"
#include "copies/copy_names.h"
#include "copies/make_copy.h"
#include "copy_fixture.h"
#include "storage/today.h"
#include "support/in_memory_file_system.h"

namespace copies {
namespace {

using copies_test::LocalMoment;
using copies_test::PutFiles;
using copies_test::SampleFiles;
using copies_test::Tree;
using testing_support::InMemoryFileSystem;

// A place's copies by sequence, with the bytes of every file of each.
using Snapshot = std::map<int64_t, InMemoryFileSystem::Contents>;

Snapshot CopiesOf(const InMemoryFileSystem& fs) {
  Snapshot copies;
  std::map<std::string, int64_t> sequence_of;
  InMemoryFileSystem::Contents all = fs.contents();
  for (const auto& [name, bytes] : all) {
    if (name.size() > 15 && name.substr(name.size() - 15) == "/manifiesto.txt") {
      Manifest m;
      if (ParseManifest(std::string(bytes.begin(), bytes.end()), &m) == ManifestReading::kWhole) {
        sequence_of[name.substr(0, name.size() - 15)] = m.sequence;
      }
    }
  }
  for (const auto& [name, bytes] : all) {
    const size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) continue;
    const auto found = sequence_of.find(name.substr(0, slash));
    if (found != sequence_of.end()) copies[found->second][name] = bytes;
  }
  return copies;
}

// The rule, said plainly over every copy ever made: the ten last, the last of each of
// the 30 days up to today, the last of each of the 12 months up to this one (the local
// dates read off the copies' names).
std::set<int64_t> TheRule(const std::vector<std::pair<int64_t, std::time_t>>& made, std::time_t now) {
  std::set<std::string> days;
  std::set<std::string> months;
  const std::tm today = storage::LocalTime(now);
  for (int back = 0; back < 30; ++back) {
    days.insert(CopyName(LocalMoment(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday - back)).substr(0, 10));
  }
  for (int back = 0; back < 12; ++back) {
    months.insert(CopyName(LocalMoment(today.tm_year + 1900, today.tm_mon + 1 - back, 1)).substr(0, 7));
  }
  std::set<int64_t> kept;
  std::map<std::string, int64_t> last_of_day;
  std::map<std::string, int64_t> last_of_month;
  for (const auto& [sequence, when] : made) {
    if (sequence > static_cast<int64_t>(made.size()) - 10) kept.insert(sequence);
    const std::string name = CopyName(when);
    if (days.count(name.substr(0, 10)))
      last_of_day[name.substr(0, 10)] = std::max(last_of_day[name.substr(0, 10)], sequence);
    if (months.count(name.substr(0, 7)))
      last_of_month[name.substr(0, 7)] = std::max(last_of_month[name.substr(0, 7)], sequence);
  }
  for (const auto& [day, sequence] : last_of_day) kept.insert(sequence);
  for (const auto& [month, sequence] : last_of_month) kept.insert(sequence);
  return kept;
}

TEST(Rotation, OverAYearKeepsExactlyWhatTheRuleGivesAsItWasMade) {
  InMemoryFileSystem fs;
  std::mt19937 random(2026);
  std::vector<std::pair<int64_t, std::time_t>> made;
  Snapshot as_made;
  std::time_t now = 0;
  for (int day = 0; day < 400; ++day) {
    // Some days no copy, most one or two, a few days many (a program opened and closed often).
    const int count = std::vector<int>{0, 1, 1, 2, 2, 3, 7}[random() % 7];
    for (int k = 0; k < count; ++k) {
      now = LocalMoment(2025, 1, 1 + day, 8 + k, static_cast<int>(random() % 60));
      PutFiles(fs, SampleFiles(static_cast<int>(made.size() % 6)));
      const int64_t sequence = static_cast<int64_t>(made.size()) + 1;
      const CopyOutcome outcome = MakeCopy(fs, CopySource(), copies_test::LocalCopy(now, sequence));
      ASSERT_EQ(outcome.result, CopyOutcome::Result::kMade) << outcome.failure.ToString();
      made.emplace_back(sequence, now);
      as_made[sequence] = CopiesOf(fs)[sequence];
      ASSERT_TRUE(Rotate(fs, kCopiesFolder, now).ok());
    }
  }
  ASSERT_GT(made.size(), 500u);
  const Snapshot kept = CopiesOf(fs);
  std::set<int64_t> kept_sequences;
  for (const auto& [sequence, files] : kept) {
    kept_sequences.insert(sequence);
    EXPECT_EQ(files, as_made[sequence]) << "copy " << sequence << " changed";
  }
  EXPECT_EQ(kept_sequences, TheRule(made, now));
  EXPECT_LE(kept.size(), 10u + 30u + 12u);
  // Nothing but the copies is left in the place.
  size_t files = 0;
  for (const auto& [sequence, copy] : kept) files += copy.size();
  EXPECT_EQ(Tree(fs, kCopiesFolder).size(), files + kept.size());
}

TEST(Rotation, AClockSetBackLosesNoCopyMadeBefore) {
  InMemoryFileSystem fs;
  PutFiles(fs, SampleFiles());
  int64_t sequence = 0;
  for (int day = 1; day <= 12; ++day) {
    ASSERT_EQ(MakeCopy(fs, CopySource(), copies_test::LocalCopy(LocalMoment(2026, 6, day), ++sequence)).result,
              CopyOutcome::Result::kMade);
  }
  ASSERT_TRUE(Rotate(fs, kCopiesFolder, LocalMoment(2026, 6, 12)).ok());
  const Snapshot before = CopiesOf(fs);
  ASSERT_EQ(before.size(), 12u);
  // The clock falls back to the year before; forty copies on that one day.
  const std::time_t set_back = LocalMoment(2025, 1, 16, 8);
  for (int k = 0; k < 40; ++k) {
    const std::time_t now = set_back + 600 * k;
    ASSERT_EQ(MakeCopy(fs, CopySource(), copies_test::LocalCopy(now, ++sequence)).result, CopyOutcome::Result::kMade);
    ASSERT_TRUE(Rotate(fs, kCopiesFolder, now).ok());
  }
  const Snapshot after = CopiesOf(fs);
  for (const auto& [s, files] : before) EXPECT_EQ(after.at(s), files) << "copy " << s << " of the later dates";
  // The ten last of that day: the newest of the day and of the month are among them.
  std::set<int64_t> of_that_day;
  for (const auto& [s, files] : after) {
    if (s > 12) of_that_day.insert(s);
  }
  std::set<int64_t> last_ten;
  for (int64_t s = sequence - 9; s <= sequence; ++s) last_ten.insert(s);
  EXPECT_EQ(of_that_day, last_ten);
}

TEST(Rotation, TakesAwayUnfinishedCopiesAndLeavesWhatIsNotTheirs) {
  InMemoryFileSystem fs;
  PutFiles(fs, SampleFiles());
  const std::time_t now = LocalMoment(2026, 3, 12);
  ASSERT_EQ(MakeCopy(fs, CopySource(), copies_test::LocalCopy(now, 1)).result, CopyOutcome::Result::kMade);
  const std::vector<uint8_t> some = {'x'};
  fs.Put("copias/2026-01-01_000000/clientes.dat", some);  // stopped before its manifest
  fs.Put("copias/2026-01-02_000000/clientes.dat", some);  // the same, with a file of someone's
  fs.Put("copias/2026-01-02_000000/nota.txt", some);
  fs.Put("copias/2026-01-03_000000/manifiesto.txt", some);  // no manifest at all
  const std::string later = "quelvaro copia 2\nsecuencia 9\n";
  fs.Put("copias/2026-01-04_000000/manifiesto.txt", std::vector<uint8_t>(later.begin(), later.end()));
  fs.Put("copias/fotos/perro.jpg", some);  // no copy's name
  fs.Put("copias/estado.txt", some);
  ASSERT_TRUE(Rotate(fs, kCopiesFolder, now).ok());
  const std::vector<std::string> tree = Tree(fs, kCopiesFolder);
  auto has = [&](const std::string& name) { return std::find(tree.begin(), tree.end(), name) != tree.end(); };
  EXPECT_FALSE(has("copias/2026-01-01_000000/"));
  EXPECT_FALSE(has("copias/2026-01-03_000000/"));
  EXPECT_TRUE(has("copias/2026-01-02_000000/nota.txt"));
  EXPECT_FALSE(has("copias/2026-01-02_000000/clientes.dat"));
  EXPECT_TRUE(has("copias/2026-01-04_000000/manifiesto.txt")) << "a later program's copy is left alone";
  EXPECT_TRUE(has("copias/fotos/perro.jpg"));
  EXPECT_TRUE(has("copias/estado.txt"));
  EXPECT_TRUE(has("copias/2026-03-12_120000/manifiesto.txt"));
}

}  // namespace
}  // namespace copies
