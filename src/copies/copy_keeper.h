#pragma once
// The copies of one data folder, made by themselves: when a copy is owed, one round of
// copying (the data folder's own folder of copies first, from the data files; then each
// further place, from that new copy), the rotation of every place, and what the program
// remembers of each place, to say once a day which place has had no copy since when.
// Only for a folder whose files are the data (not a desk on a server), under the folder
// guard: the caller sees to that. A round copies nothing while a sale's journal is
// there: the gate undoes that sale first, at the next action or start.

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "copies/copy_state.h"
#include "copies/data_files_turn.h"
#include "copies/file_copy.h"
#include "copies/make_copy.h"
#include "storage/file_system.h"
#include "storage/status.h"

namespace copies {

// The age past which the last copy no longer covers a start.
inline constexpr std::time_t kCopyCovers = 24 * 60 * 60;

struct PlaceOutcome {
  std::string place;
  CopyOutcome copy;
  storage::Status rotation;  // the place's rotation failed (tried again with the next copy)
};

struct CopyRound {
  // Nothing was copied: the folder holds no data file that is not empty, or a sale's journal.
  bool skipped = false;
  PlaceOutcome local;                 // the folder of copies
  std::vector<PlaceOutcome> further;  // the places of quelvaro.copias, in its order
  // The list of further places could not be read (its file is the failure's).
  storage::Status places_unread;
};

class CopyKeeper {
 public:
  CopyKeeper(storage::FileSystem& fs, std::function<std::time_t()> clock);

  DataFilesTurn& turn() { return turn_; }

  // Whether a start owes a copy: the newest copy in the folder of copies is older than
  // kCopyCovers, or from a later time than now (the clock was set back), or there is
  // none; and there is something to copy (a data file that is not empty, and no journal).
  bool Owed();

  // One round (see above). `further_started`, when given, is set once the copy of the
  // folder of copies is done and the further places begin.
  CopyRound CopyNow(Progress* progress = nullptr, std::atomic<bool>* further_started = nullptr);

  // The places that a copy failed to reach and that were not told of today, with what
  // is known of them; they count as told from now on.
  std::vector<PlaceState> PlacesToTell();

 private:
  // Whether there is a data file that is not empty, and no journal that stands in the way.
  bool SomethingToCopy();
  // The state, with `change` made to it, written back; a failure to write it is lost.
  void Remember(const std::function<void(CopiesState&)>& change);

  storage::FileSystem& fs_;
  std::function<std::time_t()> clock_;
  DataFilesTurn turn_;
};

}  // namespace copies
