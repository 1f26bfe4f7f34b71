#include "storage/rollback_journal.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "storage/closing.h"
#include "storage/durable_names.h"
#include "storage/replace_by_rewrite.h"

namespace storage {
namespace {

constexpr char kMagic[8] = {'Q', 'V', 'J', 'O', 'U', 'R', 'N', '1'};

uint32_t Checksum(const uint8_t* data, size_t size) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

class Writer {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
  }
  void U64(uint64_t value) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  std::vector<uint8_t>& out() { return out_; }

 private:
  std::vector<uint8_t> out_;
};

class Reader {
 public:
  Reader(const std::vector<uint8_t>& in, size_t end) : in_(in), end_(end) {}
  bool U64(uint64_t* value) {
    if (end_ - pos_ < 8) return false;
    *value = 0;
    for (int i = 0; i < 8; ++i) *value |= static_cast<uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return true;
  }
  bool Bytes(size_t size, std::vector<uint8_t>* out) {
    if (end_ - pos_ < size) return false;
    out->assign(in_.begin() + static_cast<ptrdiff_t>(pos_), in_.begin() + static_cast<ptrdiff_t>(pos_ + size));
    pos_ += size;
    return true;
  }
  bool done() const { return pos_ == end_; }
  void Skip(size_t size) { pos_ += size; }

 private:
  const std::vector<uint8_t>& in_;
  size_t end_;
  size_t pos_ = 0;
};

// Far past any data file, and far from the limits of a signed offset.
constexpr uint64_t kLargestLength = uint64_t{1} << 40;

bool IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Reads the whole journal; *too_long when it is longer than any journal the program writes.
Status ReadJournal(FileSystem& fs, const std::string& journal_name, std::vector<uint8_t>* bytes, bool* too_long) {
  std::unique_ptr<File> file;
  Status status = fs.Open(journal_name, OpenMode::kReadOnly, &file);
  if (!status.ok()) return status;
  int64_t length = 0;
  status = file->Length(&length);
  *too_long = status.ok() && length > kLargestJournal;
  if (status.ok() && !*too_long) {
    bytes->resize(static_cast<size_t>(length));
    size_t got = 0;
    status = file->ReadAt(0, *bytes, &got);
    bytes->resize(got);
  }
  return CloseKeepingFirstError(*file, std::move(status));
}

// Renames a damaged journal to the first free name of its kind, so that one set aside
// earlier is never replaced. *name is the name it was to take (empty when none could be
// looked for), *renamed whether it took it.
Status SetAside(FileSystem& fs, const std::string& journal_name, std::string* name, bool* renamed) {
  *renamed = false;
  for (int n = 1;; ++n) {
    *name = journal_name + ".danado-" + std::to_string(n);
    bool taken = false;
    Status status = fs.Exists(*name, &taken);
    if (!status.ok()) return status;
    if (taken) continue;
    return RenameDurably(fs, journal_name, *name, renamed);
  }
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
  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.U64(files_.size());
  for (const auto& file : files_) {
    w.U64(file.name().size());
    w.Bytes(file.name().data(), file.name().size());
    w.U64(file.existed() ? 1 : 0);
    w.U64(static_cast<uint64_t>(file.length()));
    w.U64(file.regions().size());
    for (const auto& region : file.regions()) {
      w.U64(static_cast<uint64_t>(region.offset));
      w.U64(region.bytes.size());
      w.Bytes(region.bytes.data(), region.bytes.size());
    }
  }
  const uint32_t sum = Checksum(w.out().data(), w.out().size());
  w.U64(sum);
  return std::move(w.out());
}

bool RollbackJournal::Parse(const std::vector<uint8_t>& bytes, const std::string& journal_name,
                            RollbackJournal* journal) {
  if (bytes.size() < sizeof kMagic + 16 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  const size_t body = bytes.size() - 8;
  Reader trailer(bytes, bytes.size());
  trailer.Skip(body);
  uint64_t sum = 0;
  if (!trailer.U64(&sum) || sum != Checksum(bytes.data(), body)) return false;

  Reader r(bytes, body);
  r.Skip(sizeof kMagic);
  uint64_t count = 0;
  if (!r.U64(&count) || count > 64) return false;
  RollbackJournal parsed;
  std::set<std::string> names;
  for (uint64_t f = 0; f < count; ++f) {
    uint64_t size = 0, existed = 0, length = 0, regions = 0;
    std::vector<uint8_t> name;
    if (!r.U64(&size) || size > 255 || !r.Bytes(size, &name) || !r.U64(&existed) || !r.U64(&length) ||
        !r.U64(&regions)) {
      return false;
    }
    std::string file_name(name.begin(), name.end());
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
      if (!r.U64(&offset) || !r.U64(&region_size) || offset > length || region_size > length - offset ||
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
  status = ReadJournal(fs, journal_name, &bytes, &too_long);
  if (!status.ok()) return status;
  RollbackJournal journal;
  if (too_long || !RollbackJournal::Parse(bytes, journal_name, &journal)) {
    // Nothing can be undone from it; the files stay as they are and the program goes on.
    found.damaged = true;
    status = SetAside(fs, journal_name, &found.set_aside_as, &found.set_aside);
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
  if (!ReadJournal(fs, journal_name, &bytes, &too_long).ok() || too_long) return false;
  return RollbackJournal::Parse(bytes, journal_name, journal);
}

}  // namespace storage
