#include "copies/turn_taking_store.h"

#include "storage/record_file.h"
#include "store/file_sale.h"

namespace copies {

// Only the undo of a half sale writes; with no journal there, a recovery only looks.
// (No copy is taken while a journal is there, and only a sale, which claims its turn,
// writes one.)
store::Outcome TurnTakingStore::Recover(store::Recovery* found) {
  bool journal = true;
  if (!storage::FileExists(fs_, store::kJournalFile, &journal).ok() || journal) turn_.Claim();
  return folder_->Recover(found);
}

}  // namespace copies
