#include "storage/rollback_journal.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "storage/closing.h"
#include "storage/durable_names.h"
#include "storage/own_files.h"
#include "storage/whole_file.h"
#include "storage/replace_by_rewrite.h"

namespace storage {
namespace {

constexpr FileKind kJournalKind = {'Q', 'V', 'J', 'O', 'U', 'R', 'N', '1'};

// Far past any data file, and far from the limits of a signed offset.
constexpr uint64_t kLargestLength = uint64_t{1} << 40;

bool IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

void RollbackJournal::RememberFile(const std::string& name, bool existed, int64_t length) {
  files_.emplace_back(name, existed, length);
}

void RollbackJournal::RememberBytes(const std::string& name, int64_t offset, std::vector<uint8_t> bytes) {
  for (auto& file : files_) {
    if (file.name() == name) {
      file.AddRegion(offset, std::move(bytes));
      return;
    }
  }
}

std::vector<uint8_t> RollbackJournal::Serialize() const {
  SealedWriter w(kJournalKind);
  w.Number(files_.size());
  for (const auto& file : files_) {
    w.Text(file.name());
    w.Number(file.existed() ? 1 : 0);
    w.Number(static_cast<uint64_t>(file.length()));
    w.Number(file.regions().size());
    for (const auto& region : file.regions()) {
      w.Number(static_cast<uint64_t>(region.offset));
      w.Number(region.bytes.size());
      w.Bytes(region.bytes.data(), region.bytes.size());
    }
  }
  return w.Seal();
}

bool RollbackJournal::Parse(const std::vector<uint8_t>& bytes, const std::string& journal_name,
                            RollbackJournal* journal) {
  SealedReader r(bytes, kJournalKind);
  uint64_t count = 0;
  if (!r.Number(&count) || count > 64) return false;
  RollbackJournal parsed;
  std::set<std::string> names;
  for (uint64_t f = 0; f < count; ++f) {
    uint64_t existed = 0, length = 0, regions = 0;
    std::string file_name;
    if (!r.Text(255, &file_name) || !r.Number(&existed) || !r.Number(&length) || !r.Number(&regions)) return false;
    // Only what an action could have written down is undone: a bare name of the folder,
    // each once, and former bytes that lie inside the former length.
    if (!IsBareName(file_name) || file_name == journal_name || !names.insert(file_name).second || existed > 1 ||
        length > kLargestLength || (existed == 0 && (length != 0 || regions != 0))) {
      return false;
    }
    BeforeImage state(std::move(file_name), existed == 1, static_cast<int64_t>(length));
    for (uint64_t k = 0; k < regions; ++k) {
      uint64_t offset = 0, region_size = 0;
      std::vector<uint8_t> former;
      if (!r.Number(&offset) || !r.Number(&region_size) || offset > length || region_size > length - offset ||
          !r.Bytes(region_size, &former)) {
        return false;
      }
      state.AddRegion(static_cast<int64_t>(offset), std::move(former));
    }
    parsed.files_.push_back(std::move(state));
  }
  if (!r.done()) return false;
  *journal = std::move(parsed);
  return true;
}

Status RollbackJournal::Write(FileSystem& fs, const std::string& journal_name) const {
  // Written under another name and renamed, so the journal is never seen half written.
  return ReplaceWithImage(fs, journal_name, journal_name + ".tmp", Serialize());
}

Status RollbackJournal::RollBack(FileSystem& fs) const {
  Status first;
  // Every file is tried, so one that fails does not keep the others from their state.
  for (const auto& file : files_) {
    Status status = file.Restore(fs);
    if (first.ok() && !status.ok()) first = status;
  }
  return first;
}

Status RollBackInterruptedAction(FileSystem& fs, const std::string& journal_name, Recovery* recovery) {
  Recovery found;
  if (recovery) *recovery = found;
  bool exists = false;
  Status status = fs.Exists(journal_name, &exists);
  if (!status.ok() || !exists) return status;

  std::vector<uint8_t> bytes;
  bool too_long = false;
  status = ReadWholeFile(fs, journal_name, kLargestJournal, &bytes, &too_long);
  if (!status.ok()) return status;
  RollbackJournal journal;
  if (too_long || !RollbackJournal::Parse(bytes, journal_name, &journal)) {
    // Nothing can be undone from it; the files stay as they are and the program goes on.
    found.damaged = true;
    status = SetAsideDamaged(fs, journal_name, &found.set_aside_as, &found.set_aside);
  } else {
    status = journal.RollBack(fs);
    if (status.ok()) status = RemoveDurably(fs, journal_name, &found.rolled_back);
  }
  if (recovery) *recovery = found;
  return status;
}

bool ReadPendingJournal(FileSystem& fs, const std::string& journal_name, RollbackJournal* journal) {
  bool exists = false;
  if (!fs.Exists(journal_name, &exists).ok() || !exists) return false;
  std::vector<uint8_t> bytes;
  bool too_long = false;
  if (!ReadWholeFile(fs, journal_name, kLargestJournal, &bytes, &too_long).ok() || too_long) return false;
  return RollbackJournal::Parse(bytes, journal_name, journal);
}

}  // namespace storage
