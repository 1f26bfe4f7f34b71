#include "copies/make_copy.h"

#include <atomic>
#include <cerrno>
#include <thread>

#include "copies/copy_names.h"
#include "storage/durable_names.h"
#include "storage/layouts.h"

namespace copies {

using storage::FileOperation;
using storage::Status;

namespace {

// How many copies may share one date and time before the place counts as spoiled.
constexpr int kMostSameNames = 1000;

// The place there (or made, when it may be), and a new empty folder for the copy in it.
Status MakeCopyFolder(storage::FileSystem& fs, const CopyRequest& request, std::string* folder) {
  std::vector<storage::FolderEntry> entries;
  Status status = fs.ListFolder(request.place, &entries);
  if (!status.ok() && status.error_code() == ENOENT && request.make_place) {
    status = fs.MakeFolder(request.place);
    if (status.ok() || status.error_code() == EEXIST) status = fs.SyncFolder(request.place);
  }
  if (!status.ok()) return status;
  for (int n = 1; n <= kMostSameNames; ++n) {
    *folder = InFolder(request.place, CopyName(request.made, n));
    status = fs.MakeFolder(*folder);
    if (status.error_code() == EEXIST) continue;
    if (status.ok()) status = fs.SyncFolder(*folder);
    if (status.ok()) return status;
    // Made all the same, perhaps (an answer lost on the way): an empty folder goes again.
    if (fs.RemoveFolder(*folder).ok()) (void)fs.SyncFolder(*folder);
    return status;
  }
  return status;
}

}  // namespace

Status RemoveCopy(storage::FileSystem& fs, const std::string& folder) {
  Status first;
  auto note = [&](const Status& status) {
    if (!status.ok() && status.error_code() != ENOENT && first.ok()) first = status;
  };
  // Without its manifest the folder is no copy, whatever a stop leaves of the rest.
  note(storage::RemoveDurably(fs, InFolder(folder, kManifestFile)));
  note(fs.Remove(InFolder(folder, std::string(kManifestFile) + ".tmp")));
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
    note(fs.Remove(InFolder(folder, layout->file_name)));
  }
  Status status = fs.RemoveFolder(folder);
  if (status.ok()) status = fs.SyncFolder(folder);
  // A folder that holds something of someone else's stays, and that is no failure.
  if (status.error_code() != ENOTEMPTY && status.error_code() != EEXIST) note(status);
  return first;
}

CopyOutcome MakeCopy(storage::FileSystem& fs, const CopySource& source, const CopyRequest& request, DataFilesTurn* turn,
                     Progress* progress) {
  CopyOutcome outcome;
  outcome.failure = MakeCopyFolder(fs, request, &outcome.folder);
  if (!outcome.failure.ok()) return outcome;
  auto abandon = [&](CopyOutcome::Result result, Status failure) {
    (void)RemoveCopy(fs, outcome.folder);
    outcome.result = result;
    outcome.failure = std::move(failure);
    return outcome;
  };

  Manifest& manifest = outcome.manifest;
  manifest.sequence = request.sequence;
  manifest.made = request.made;
  // The files copied, then each read back from the disk beside its source and compared;
  // beside that, on a thread of its own, each source read again for its digest. All of
  // it one snapshot, in which no action writes a data file: so the digest is of the
  // bytes that the copy holds.
  if (turn) turn->BeginSnapshot();
  const std::vector<const storage::RecordLayout*>& layouts = storage::DataFileLayouts();
  std::vector<CopiedFile> digests(layouts.size());
  Status hash_status;
  bool hash_given_up = false;
  std::atomic<bool> stop{false};
  std::thread hasher([&] {
    for (size_t i = 0; i < layouts.size() && hash_status.ok() && !hash_given_up; ++i) {
      CopiedFile& digest = digests[i];
      digest.name = layouts[i]->file_name;
      hash_status = HashInTurn(fs, InFolder(source.folder, digest.name), storage::OpenMode::kReadOnly, turn, &stop,
                               &hash_given_up, &digest.size, &digest.sha256, progress);
      digest.present = hash_status.ok();
      if (hash_status.error_code() == ENOENT) hash_status = Status();
    }
  });
  bool given_up = false;
  Status status;
  for (const storage::RecordLayout* layout : layouts) {
    CopiedFile copied;
    status = CopyFile(fs, InFolder(source.folder, layout->file_name), InFolder(outcome.folder, layout->file_name),
                      &copied, turn, &given_up, progress);
    if (!status.ok() || given_up) break;
    copied.name = layout->file_name;
    manifest.files.push_back(copied);
  }
  for (size_t i = 0; status.ok() && !given_up && i < manifest.files.size(); ++i) {
    CopiedFile& file = manifest.files[i];
    if (file.present)
      status = CompareFile(fs, InFolder(source.folder, file.name), InFolder(outcome.folder, file.name), &file, turn,
                           &given_up, progress);
  }
  stop = !status.ok() || given_up;
  hasher.join();
  for (size_t i = 0; status.ok() && !given_up && i < manifest.files.size(); ++i) {
    CopiedFile& file = manifest.files[i];
    const std::string from = InFolder(source.folder, file.name);
    if (hash_given_up || !hash_status.ok()) {
      given_up = hash_given_up;
      status = hash_status;
      break;
    }
    // Read twice in one snapshot, a file is the same both times.
    if (digests[i].present != file.present || digests[i].size != file.size) {
      status = Status::IOError(from, FileOperation::kRead, EIO);
      break;
    }
    file.sha256 = digests[i].sha256;
    if (!source.manifest) continue;
    // What was read must be what the source's manifest says.
    const CopiedFile* expected = FindFile(*source.manifest, file.name);
    if (!expected || *expected != file) {
      status = file.present ? Status::IOError(from, FileOperation::kRead, EBADMSG)
                            : Status::IOError(from, FileOperation::kOpen, ENOENT);
    }
  }
  if (turn) turn->EndSnapshot();
  if (given_up) return abandon(CopyOutcome::Result::kGivenUp, Status());
  if (!status.ok()) return abandon(CopyOutcome::Result::kFailed, status);

  status = WriteWholeFile(fs, InFolder(outcome.folder, kManifestFile), FormatManifest(manifest));
  if (!status.ok()) return abandon(CopyOutcome::Result::kFailed, status);
  outcome.result = CopyOutcome::Result::kMade;
  return outcome;
}

}  // namespace copies
