/*
 * Remembers whether a file existed, its length and the bytes of chosen ranges, and puts these back
 * later. Take comes first, then Cover for each range before it is overwritten; Restore undoes the
 * changes by name, RestoreInto in a file already open.
 */
#include "storage/before_image.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "storage/closing.h"
#include "storage/durable_names.h"

namespace storage {

// *image is set only on success. A missing file gets length 0, so Cover then saves nothing.
Status BeforeImage::Take(FileSystem& fs, const std::string& name, BeforeImage* image) {
  bool exists = false;
  Status status = fs.Exists(name, &exists);
  if (!status.ok()) return status;
  int64_t length = 0;
  if (exists) {
    std::unique_ptr<File> file;
    status = fs.Open(name, OpenMode::kReadOnly, &file);
    if (!status.ok()) return status;
    status = file->Length(&length);
    status = CloseKeepingFirstError(*file, std::move(status));
    if (!status.ok()) return status;
  }
  *image = BeforeImage(name, exists, length);
  return Status::OK();
}

Status BeforeImage::Cover(File& file, int64_t offset, size_t size) {
  // Only bytes within the old length need saving, as Truncate removes the rest: with length 100,
  // offset 90 and size 20 save 10 bytes, and offset 100 saves none.
  const int64_t end = std::min(length_, offset + static_cast<int64_t>(size));
  if (offset >= end) return Status::OK();
  std::vector<uint8_t> bytes(static_cast<size_t>(end - offset));
  size_t got = 0;
  Status status = file.ReadAt(offset, bytes, &got);
  if (!status.ok()) return status;
  bytes.resize(got);
  if (!bytes.empty()) AddRegion(offset, std::move(bytes));
  return Status::OK();
}

void BeforeImage::AddRegion(int64_t offset, std::vector<uint8_t> bytes) {
  regions_.push_back({offset, std::move(bytes)});
}

Status BeforeImage::RestoreInto(File& file) const {
  Status status;
  // Regions go back in the order they were added, so where two overlap the later one wins; both
  // must hold bytes from before the change.
  for (const auto& region : regions_) {
    if (status.ok()) status = file.WriteAt(region.offset, region.bytes);
  }
  if (status.ok()) status = file.Truncate(length_);
  if (status.ok()) status = file.Flush();
  return status;
}

Status BeforeImage::Restore(FileSystem& fs) const {
  if (!existed_) {
    // Removed whether or not the check can be made; a file already gone is no failure.
    bool exists = true;
    Status checked = fs.Exists(name_, &exists);
    if (checked.ok() && !exists) return checked;
    Status removed = RemoveDurably(fs, name_);
    if (removed.ok() || (removed.operation() == FileOperation::kRemove && removed.error_code() == ENOENT)) {
      return Status::OK();
    }
    return removed;
  }
  std::unique_ptr<File> file;
  // A file that existed but has since gone is created again.
  Status status = fs.Open(name_, OpenMode::kOpenOrCreate, &file);
  if (!status.ok()) return status;
  status = RestoreInto(*file);
  return CloseKeepingFirstError(*file, std::move(status));
}

}  // namespace storage
