/*
 * Lists the folders of a place that are named like copies and reads each one's manifest into a
 * FoundCopy; the choice of the newest copy and of the highest sequence then works on that list
 * alone. CheckCopy goes back to the disk, for the data files. A folder whose manifest cannot be
 * read stays in the list, so callers must go by `reading`, not by its being listed.
 */
#include "copies/copy_check.h"

#include <algorithm>

#include "copies/copy_names.h"

namespace copies {

using storage::Status;

namespace {

// A manifest is a few hundred bytes; anything far larger is none of ours.
constexpr size_t kLongestManifest = 64 * 1024;

}  // namespace

FoundCopy ReadCopy(storage::FileSystem& fs, const std::string& folder) {
  FoundCopy copy;
  copy.folder = folder;
  const size_t slash = folder.find_last_of("/\\");
  copy.name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  std::string text;
  copy.unread = ReadSmallFile(fs, InFolder(folder, kManifestFile), kLongestManifest, &text);
  if (copy.unread.ok()) copy.reading = ParseManifest(text, &copy.manifest);
  return copy;
}

Status FindCopies(storage::FileSystem& fs, const std::string& place, std::vector<FoundCopy>* found) {
  found->clear();
  std::vector<storage::FolderEntry> entries;
  Status status = fs.ListFolder(place, &entries);
  if (!status.ok()) return status;
  for (const storage::FolderEntry& entry : entries) {
    if (entry.folder && HasCopyName(entry.name)) found->push_back(ReadCopy(fs, InFolder(place, entry.name)));
  }
  // Folders with no usable sequence come first, by name. The rest go by sequence, so 7 stands
  // before 8 even if the name of 8 bears an earlier date.
  std::sort(found->begin(), found->end(), [](const FoundCopy& a, const FoundCopy& b) {
    const bool a_numbered = a.reading != ManifestReading::kNotAManifest;
    const bool b_numbered = b.reading != ManifestReading::kNotAManifest;
    if (a_numbered != b_numbered) return !a_numbered;
    if (a_numbered && a.manifest.sequence != b.manifest.sequence) return a.manifest.sequence < b.manifest.sequence;
    return a.name < b.name;
  });
  return Status::OK();
}

const FoundCopy* Newest(const std::vector<FoundCopy>& found) {
  const FoundCopy* newest = nullptr;
  for (const FoundCopy& copy : found) {
    // Of two equal sequences the first in the list stays. The pointer is into `found`, good only
    // while that vector is unchanged.
    if (copy.whole() && (!newest || copy.manifest.sequence > newest->manifest.sequence)) newest = &copy;
  }
  return newest;
}

int64_t HighestSequence(const std::vector<FoundCopy>& found) {
  int64_t highest = 0;
  for (const FoundCopy& copy : found) {
    if (copy.reading != ManifestReading::kNotAManifest) highest = std::max(highest, copy.manifest.sequence);
  }
  return highest;
}

Status CheckCopy(storage::FileSystem& fs, const FoundCopy& copy, Progress* progress) {
  for (const CopiedFile& file : copy.manifest.files) {
    // A file noted as absent is not looked for.
    if (!file.present) continue;
    Status status = CheckFile(fs, InFolder(copy.folder, file.name), file, progress);
    if (!status.ok()) return status;
  }
  return Status::OK();
}

}  // namespace copies
