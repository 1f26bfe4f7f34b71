// The journal: any journal bytes with any data files. The recovery either restores
// exactly what a valid journal describes (each file it names at its former length with
// its former bytes, every other file untouched, the journal gone), or sets the journal
// aside, unchanged, under the first free name and touches nothing else. A failing call
// may stop it half way; the next recovery then finishes the same work.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "storage/rollback_journal.h"
#include "support/in_memory_file_system.h"

namespace {

using fuzzing::Check;
using storage::RollbackJournal;
using Contents = testing_support::InMemoryFileSystem::Contents;

// The journal's name is its action's; the sale's is the one that matters here.
constexpr const char* kJournalFile = "ventas.jnl";

const char* const kNames[] = {"ventas.dat",          "detalleventas.dat",   "productos.dat", "clientes.dat",
                              "ventas.jnl.danado-1", "ventas.jnl.danado-2", "ventas.jnl"};
constexpr int kDataNames = 6;  // the data files of the folder: all but the journal

// The journal's checksum (FNV-1a, as the format writes it), so that inputs can reach
// the parser's body.
std::vector<uint8_t> WithChecksum(std::vector<uint8_t> body) {
  uint32_t hash = 2166136261u;
  for (uint8_t b : body) hash = (hash ^ b) * 16777619u;
  for (int i = 0; i < 8; ++i) body.push_back(i < 4 ? static_cast<uint8_t>(hash >> (8 * i)) : 0);
  return body;
}

// A journal built by its own writer from choices of the input, names and offsets
// included; it may describe what no action writes down.
std::vector<uint8_t> BuiltJournal(fuzzing::Input& in) {
  RollbackJournal journal;
  const int files = in.Byte() % 4;
  for (int f = 0; f < files; ++f) {
    const uint8_t pick = in.Byte();
    std::string name;
    if (pick < 224) {
      name = kNames[pick % 7];
    } else {
      const auto raw = in.Bytes(pick % 8);
      name.assign(raw.begin(), raw.end());
    }
    const bool existed = in.Byte() % 4 != 0;
    // Now and then a length past any file, or negative: the parser must refuse it.
    const int64_t length = (in.Byte() & 0x80) ? static_cast<int64_t>(in.Number(8) | (uint64_t{1} << 41))
                                              : static_cast<int64_t>(in.Number(2) % 700);
    storage::BeforeImage image(name, existed, length);
    const int regions = in.Byte() % 4;
    for (int k = 0; k < regions; ++k) {
      const int64_t offset = static_cast<int64_t>(in.Number(2) % 800);
      image.AddRegion(offset, in.Bytes(in.Byte() % 100));
    }
    journal.Add(std::move(image));
  }
  return journal.Serialize();
}

// The files of the folder in memory stay below this; a journal may name longer ones.
constexpr int64_t kLongestHere = int64_t{1} << 20;

// What a recovery leaves from `before`, found without the recovery's own code, and the
// names it may touch on its way. False for a valid journal of files too long to hold here.
bool Expected(const Contents& before, const std::vector<uint8_t>& journal_bytes, Contents* out, std::string* set_aside,
              std::set<std::string>* touched) {
  Contents& expected = *out;
  expected = before;
  expected.erase(kJournalFile);
  touched->insert(kJournalFile);
  RollbackJournal journal;
  if (!RollbackJournal::Parse(journal_bytes, kJournalFile, &journal)) {
    for (int n = 1;; ++n) {
      *set_aside = std::string(kJournalFile) + ".danado-" + std::to_string(n);
      if (!before.count(*set_aside)) break;
    }
    expected[*set_aside] = journal_bytes;
    touched->insert(*set_aside);
    return true;
  }
  for (const auto& file : journal.files()) {
    if (file.length() > kLongestHere) return false;
    touched->insert(file.name());
    Check(!file.name().empty() && file.name().find('/') == std::string::npos,
          "a valid journal names a file outside the folder");
    Check(file.length() >= 0, "a valid journal gives a negative length");
    Check(file.name() != kJournalFile, "a valid journal names itself");
    if (!file.existed()) {
      Check(file.regions().empty(), "a valid journal holds bytes of a file that did not exist");
      expected.erase(file.name());
      continue;
    }
    std::vector<uint8_t> image;
    if (auto found = before.find(file.name()); found != before.end()) image = found->second;
    for (const auto& region : file.regions()) {
      Check(region.offset >= 0 && region.offset + static_cast<int64_t>(region.bytes.size()) <= file.length(),
            "a valid journal holds bytes outside the file's former length");
      const size_t end = static_cast<size_t>(region.offset) + region.bytes.size();
      if (image.size() < end) image.resize(end, 0);
      std::copy(region.bytes.begin(), region.bytes.end(), image.begin() + region.offset);
    }
    image.resize(static_cast<size_t>(file.length()), 0);
    expected[file.name()] = image;
  }
  expected.erase(kJournalFile);  // it may even have named itself
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Input in(data, size);
  const uint8_t mode = in.Byte();
  testing_support::InMemoryFileSystem folder;
  const int files = in.Byte() % 5;
  for (int f = 0; f < files; ++f) {
    const char* name = kNames[in.Byte() % kDataNames];
    folder.Put(name, in.Bytes(in.Number(2) % 600));
  }
  const testing_support::Fault fault = fuzzing::FaultFrom(in);
  std::vector<uint8_t> journal;
  switch (mode % 3) {
    case 0:
      journal = in.Rest();
      break;
    case 1:
      journal = WithChecksum(in.Rest());
      break;
    default:
      journal = BuiltJournal(in);
      break;
  }
  folder.Put(kJournalFile, journal);
  const Contents before = folder.contents();
  std::string set_aside;
  Contents expected;
  std::set<std::string> touched;
  if (!Expected(before, journal, &expected, &set_aside, &touched)) return 0;

  testing_support::FaultInjectingFileSystem fs(folder);
  fs.Arm(fault);
  storage::Recovery recovery;
  storage::Status status = storage::RollBackInterruptedAction(fs, kJournalFile, &recovery);
  if (!status.ok()) {
    Check(fs.fault_fired(), "the recovery failed on a working folder that cannot fail");
    // Half way: no file outside the journal's has changed, none has come or gone.
    const Contents half = folder.contents();
    for (const auto& [name, bytes] : before) {
      if (!touched.count(name))
        Check(half.count(name) && half.at(name) == bytes, "a failed recovery changed a file it should leave");
    }
    for (const auto& [name, bytes] : half) {
      Check(before.count(name) || touched.count(name), "a failed recovery made a file of its own");
    }
    fs.ClearFaults();
    status = storage::RollBackInterruptedAction(fs, kJournalFile, &recovery);
    Check(status.ok(), "the recovery failed again once the fault was gone");
  }
  Check(folder.contents() == expected, "the recovery left other files than the journal describes");
  if (!fs.fault_fired()) {
    Check(recovery.set_aside_as == set_aside, "the recovery names another file for the damaged journal");
    Check(recovery.rolled_back == set_aside.empty(), "the recovery says otherwise than it did");
  }
  return 0;
}
