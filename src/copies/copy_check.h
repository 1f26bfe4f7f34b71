#pragma once
// The copies in a place, as their manifests describe them, and whether a copy's files
// are still those its manifest names.

#include <string>
#include <vector>

#include "copies/copy_manifest.h"
#include "copies/file_copy.h"
#include "storage/file_system.h"
#include "storage/status.h"

namespace copies {

// A folder of a place that has a copy's name (copy_names.h).
struct FoundCopy {
  std::string name;    // its name in the place
  std::string folder;  // the place and the name
  ManifestReading reading = ManifestReading::kNotAManifest;
  Manifest manifest;  // as far as `reading` tells
  // The manifest could not be read at all (not there: a copy that was never finished,
  // or a folder that cannot be read); the folder is then no copy either.
  storage::Status unread;

  bool whole() const { return reading == ManifestReading::kWhole; }
};

// Every folder of `place` with a copy's name, in the order they were made (their
// sequence; unfinished ones first, by name). A failure to list the place is returned.
storage::Status FindCopies(storage::FileSystem& fs, const std::string& place, std::vector<FoundCopy>* found);

// Reads the manifest of the copy in `folder`.
FoundCopy ReadCopy(storage::FileSystem& fs, const std::string& folder);

// The newest whole copy of `found` (the highest sequence), or nothing.
const FoundCopy* Newest(const std::vector<FoundCopy>& found);
// The highest sequence among the manifests found, later programs' included; 0 for none.
int64_t HighestSequence(const std::vector<FoundCopy>& found);

// Whether each file of a whole copy is there with the size and SHA-256 of its manifest,
// read back from the disk. The first file that is not is the failure: EBADMSG when it
// differs, the system's reason when it cannot be read (ENOENT when it is gone).
storage::Status CheckCopy(storage::FileSystem& fs, const FoundCopy& copy, Progress* progress = nullptr);

}  // namespace copies
