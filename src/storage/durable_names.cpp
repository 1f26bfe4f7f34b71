#include "storage/durable_names.h"

namespace storage {
namespace {

// After a rename or removal that reported a failure: whether the name is gone all the
// same. A name whose existence cannot be told counts as still there.
bool Gone(FileSystem& fs, const std::string& name) {
  bool exists = true;
  return fs.Exists(name, &exists).ok() && !exists;
}

Status FirstFailure(const Status& first, const Status& second) { return first.ok() ? second : first; }

}  // namespace

Status RenameDurably(FileSystem& fs, const std::string& from, const std::string& to, bool* renamed) {
  Status status = fs.Rename(from, to);
  // Nothing else renames in the folder, so a source that is gone went to `to`.
  const bool done = status.ok() || Gone(fs, from);
  if (done) status = FirstFailure(status, fs.SyncFolder(to));
  if (renamed) *renamed = done;
  return status;
}

Status RemoveDurably(FileSystem& fs, const std::string& name, bool* removed) {
  Status status = fs.Remove(name);
  const bool done = status.ok() || Gone(fs, name);
  if (done) status = FirstFailure(status, fs.SyncFolder(name));
  if (removed) *removed = done;
  return status;
}

}  // namespace storage
