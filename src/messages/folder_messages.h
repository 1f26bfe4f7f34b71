#pragma once
// What the user is told of the data folder itself: a sale's journal that recovery found
// damaged, and the guard that keeps a second program out of the folder.

#include <ctime>
#include <string>

#include "storage/holder_note.h"
#include "storage/status.h"
#include "store/outcome.h"

namespace messages {

// Once a damaged journal named `journal` has been set aside as `set_aside_as`.
std::string SetAsideMessage(const std::string& journal, const std::string& set_aside_as);
// A damaged journal that could not be renamed: nothing of it can be undone, and it stays
// in the journal's place; it was to be set aside as `set_aside_as` (empty when no
// name was free); `status` is why.
std::string NotSetAsideMessage(const std::string& journal, const std::string& set_aside_as,
                               const store::Outcome& status);

// "22/12/2026 a las 07:15", in local time.
std::string SinceText(std::time_t moment);
// For a start that cannot reach the holder: the data are open elsewhere, where and since when.
std::string InUseMessage(const storage::HolderNote& holder, const std::string& folder);
// For a folder that cannot be guarded (storage::GuardOutcome::kNoLocks): the folder,
// the reason, and what it means.
std::string UnguardedMessage(const storage::Status& failure, const std::string& folder);

}  // namespace messages
