/*
 * Keeps the files as a map from name to a shared byte vector, and the folders as a set of names
 * beside it. Open finds or makes the vector and gives the handle its own reference to it, so a
 * later rename or removal changes just the map and the handle goes on with the same bytes. The
 * calls that look at names hold the one mutex, while reads and writes through a handle do not take
 * it. A handle also refers to the map and mutex of the file system that opened it, which must
 * outlive it.
 */
#include "support/in_memory_file_system.h"

#include <algorithm>
#include <cerrno>

namespace testing_support {

using storage::FileOperation;
using storage::Status;

namespace {

using Files = std::map<std::string, std::shared_ptr<std::vector<uint8_t>>>;

// The folder that holds `name`: "." for a bare name.
std::string ParentOf(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? "." : name.substr(0, slash);
}

class InMemoryFile final : public storage::File {
 public:
  InMemoryFile(std::string name, std::shared_ptr<std::vector<uint8_t>> bytes, bool writable, const Files& files,
               std::mutex& mutex)
      : name_(std::move(name)), bytes_(std::move(bytes)), writable_(writable), files_(files), mutex_(mutex) {}

  Status ReadAt(int64_t offset, std::span<uint8_t> out, size_t* got) override {
    *got = 0;
    if (offset < 0) return Status::IOError(name_, FileOperation::kRead, EINVAL);
    const auto start = static_cast<uint64_t>(offset);
    // At or past the end the read succeeds with 0 bytes; across it, it is cut short: 4 bytes asked
    // at offset 8 of a 10-byte file give 2.
    if (start < bytes_->size()) {
      *got = static_cast<size_t>(std::min<uint64_t>(out.size(), bytes_->size() - start));
      std::copy_n(bytes_->begin() + static_cast<ptrdiff_t>(start), *got, out.begin());
    }
    return Status::OK();
  }

  Status WriteAt(int64_t offset, std::span<const uint8_t> data) override {
    if (!writable_) return Status::IOError(name_, FileOperation::kWrite, EBADF);
    // A file larger than any data file is a fault of the caller, as EFBIG would be.
    if (offset < 0 || static_cast<uint64_t>(offset) + data.size() > kLargest) {
      return Status::IOError(name_, FileOperation::kWrite, EFBIG);
    }
    // Writing 2 bytes at offset 5 of a 3-byte file gives an end of 7, so bytes 3 and 4 become
    // zeros; a write that ends inside the file leaves its tail alone.
    const size_t end = static_cast<size_t>(offset) + data.size();
    if (bytes_->size() < end) bytes_->resize(end, 0);  // a gap reads as zeros, as on disk
    std::copy(data.begin(), data.end(), bytes_->begin() + offset);
    return Status::OK();
  }

  Status Length(int64_t* length) override {
    *length = static_cast<int64_t>(bytes_->size());
    return Status::OK();
  }
  Status Flush() override { return Status::OK(); }
  Status Truncate(int64_t length) override {
    if (!writable_) return Status::IOError(name_, FileOperation::kTruncate, EBADF);
    if (length < 0 || static_cast<uint64_t>(length) > kLargest) {
      return Status::IOError(name_, FileOperation::kTruncate, EFBIG);
    }
    bytes_->resize(static_cast<size_t>(length), 0);
    return Status::OK();
  }
  Status Close() override { return Status::OK(); }
  const std::string& name() const override { return name_; }
  // Compares the vectors themselves, not their bytes: a file removed and made again under the name
  // is another file. The name is the one given at opening, so once the file is renamed away the
  // answer is false too.
  Status StillNamed(bool* still) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = files_.find(name_);
    *still = found != files_.end() && found->second == bytes_;
    return Status::OK();
  }

 private:
  static constexpr uint64_t kLargest = uint64_t{64} << 20;

  std::string name_;
  std::shared_ptr<std::vector<uint8_t>> bytes_;
  bool writable_;
  const Files& files_;
  std::mutex& mutex_;
};

}  // namespace

bool InMemoryFileSystem::ParentThere(const std::string& name) const { return IsFolder(ParentOf(name)); }

Status InMemoryFileSystem::Open(const std::string& name, storage::OpenMode mode, std::unique_ptr<storage::File>* file) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A folder's name is not in files_, so without this check a creating mode would make a file of
  // the same name.
  if (IsFolder(name)) return Status::IOError(name, FileOperation::kOpen, EISDIR);
  if (!ParentThere(name)) return Status::IOError(name, FileOperation::kOpen, ENOENT);
  auto found = files_.find(name);
  if (mode == storage::OpenMode::kCreateNew && found != files_.end()) {
    return Status::IOError(name, FileOperation::kOpen, EEXIST);
  }
  if (found == files_.end()) {
    if (mode == storage::OpenMode::kReadOnly || mode == storage::OpenMode::kReadBack) {
      return Status::IOError(name, FileOperation::kOpen, ENOENT);
    }
    found = files_.emplace(name, std::make_shared<std::vector<uint8_t>>()).first;
  }
  // Emptied in place, not replaced: handles already open on the file see it empty too.
  if (mode == storage::OpenMode::kCreateEmpty) found->second->clear();
  const bool writable = mode != storage::OpenMode::kReadOnly && mode != storage::OpenMode::kReadBack;
  *file = std::make_unique<InMemoryFile>(name, found->second, writable, files_, mutex_);
  return Status::OK();
}

Status InMemoryFileSystem::Exists(const std::string& name, bool* exists) {
  std::lock_guard<std::mutex> lock(mutex_);
  *exists = files_.count(name) > 0;
  return Status::OK();
}

Status InMemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = files_.find(from);
  if (found == files_.end()) return Status::IOError(from, FileOperation::kRename, ENOENT);
  if (IsFolder(to)) return Status::IOError(to, FileOperation::kRename, EISDIR);
  if (!ParentThere(to)) return Status::IOError(to, FileOperation::kRename, ENOENT);
  if (from == to) return Status::OK();
  // Kept alive here while the old entry goes. A file already under `to` loses its name, but
  // handles open on it keep its bytes.
  auto bytes = found->second;
  files_.erase(found);
  files_[to] = std::move(bytes);
  return Status::OK();
}

Status InMemoryFileSystem::Remove(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (files_.erase(name) == 0) return Status::IOError(name, FileOperation::kRemove, ENOENT);
  return Status::OK();
}

// Open takes mutex_, which one thread cannot lock twice, so it must not be held here.
Status InMemoryFileSystem::OpenLocked(const std::string& name, std::unique_ptr<storage::File>* file) {
  return Open(name, storage::OpenMode::kOpenOrCreate, file);
}

Status InMemoryFileSystem::MakeFolder(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (IsFolder(name) || files_.count(name) > 0) return Status::IOError(name, FileOperation::kMakeFolder, EEXIST);
  if (!ParentThere(name)) return Status::IOError(name, FileOperation::kMakeFolder, ENOENT);
  folders_.insert(name);
  return Status::OK();
}

Status InMemoryFileSystem::ListFolder(const std::string& name, std::vector<storage::FolderEntry>* entries) {
  std::lock_guard<std::mutex> lock(mutex_);
  return ListFolderHeld(name, entries);
}

// Works under the caller's lock, so that RemoveFolder can look inside and erase with no other call
// in between.
Status InMemoryFileSystem::ListFolderHeld(const std::string& name, std::vector<storage::FolderEntry>* entries) const {
  entries->clear();
  if (!IsFolder(name)) {
    return Status::IOError(name, FileOperation::kListFolder, files_.count(name) > 0 ? ENOTDIR : ENOENT);
  }
  // Names directly under "." have no prefix to cut; in "copias/x", "copias/x/a.dat" is listed as
  // "a.dat".
  const std::string prefix = name == "." ? "" : name + "/";
  for (const auto& [file, bytes] : files_) {
    if (ParentOf(file) == name) entries->push_back({file.substr(prefix.size()), false});
  }
  for (const std::string& folder : folders_) {
    if (ParentOf(folder) == name) entries->push_back({folder.substr(prefix.size()), true});
  }
  return Status::OK();
}

Status InMemoryFileSystem::RemoveFolder(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsFolder(name) || name == ".") {
    return Status::IOError(name, FileOperation::kRemoveFolder, files_.count(name) > 0 ? ENOTDIR : ENOENT);
  }
  std::vector<storage::FolderEntry> inside;
  (void)ListFolderHeld(name, &inside);
  if (!inside.empty()) return Status::IOError(name, FileOperation::kRemoveFolder, ENOTEMPTY);
  folders_.erase(name);
  return Status::OK();
}

InMemoryFileSystem::Contents InMemoryFileSystem::contents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  Contents out;
  for (const auto& [name, bytes] : files_) out[name] = *bytes;
  return out;
}

void InMemoryFileSystem::Put(const std::string& name, std::vector<uint8_t> bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Adds the missing folders from the innermost outwards: for "a/b/c.dat", "a/b" and then "a". It
  // can stop at the first one already there, because a folder is made only with its parent there
  // and removed only when empty.
  for (std::string folder = ParentOf(name); folder != "." && folders_.insert(folder).second;) folder = ParentOf(folder);
  // A new vector, so handles open on a former file of this name keep the old bytes.
  files_[name] = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
}

}  // namespace testing_support
