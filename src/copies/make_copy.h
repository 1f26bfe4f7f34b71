#pragma once
// A copy of the five data files in a place: a new folder named by its date and time,
// each file copied (its SHA-256 taken of what was read), flushed, read back from the
// disk and compared with its source byte for byte, and the manifest written last. A stop at any moment leaves either
// the whole copy or a folder without a manifest, which is no copy (the next copy of that place removes it); the files
// copied are never written.

#include <ctime>
#include <string>

#include "copies/copy_check.h"
#include "copies/copy_manifest.h"
#include "copies/data_files_turn.h"
#include "copies/file_copy.h"
#include "storage/file_system.h"
#include "storage/status.h"

namespace copies {

// What a copy is made from.
struct CopySource {
  // The data folder ("."), or a copy's folder.
  std::string folder = ".";
  // For a copy's folder: its manifest, which every file must match (a copy made of a
  // copy is checked twice: what is written against what was read, and that against the
  // source's manifest). Null for the data folder.
  const Manifest* manifest = nullptr;
};

struct CopyRequest {
  std::string place;     // the folder that holds the copies
  std::time_t made = 0;  // the copy's time (its name, and its manifest's)
  int64_t sequence = 1;
  // The place is made when it is missing (the data folder's own folder of copies); a
  // further place must be there (a stick that is not plugged in is not made on the disk
  // under its mount point).
  bool make_place = false;
};

struct CopyOutcome {
  enum class Result {
    kMade,
    kGivenUp,  // an action claimed the data files first; nothing is left of the copy
    kFailed,   // `failure` says why; nothing is left of the copy as far as it could be removed
  };
  Result result = Result::kFailed;
  std::string folder;  // the copy's folder, its place included
  Manifest manifest;
  storage::Status failure;
};

// Makes one copy of `source` in the place; with `turn`, the data files are read in
// their turn (data_files_turn.h).
CopyOutcome MakeCopy(storage::FileSystem& fs, const CopySource& source, const CopyRequest& request,
                     DataFilesTurn* turn = nullptr, Progress* progress = nullptr);

// Removes a copy's folder: its manifest first (it is then no copy any more), then the
// data files and the leftovers of a copy's making, then the folder. A folder that holds
// anything else stays (with the manifest gone), and that is no failure.
storage::Status RemoveCopy(storage::FileSystem& fs, const std::string& folder);

}  // namespace copies
