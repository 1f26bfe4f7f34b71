#pragma once
// What the user is told of the copies of the data: a copy at close that failed, the
// places that have had no copy since when and why (once a day at start), the list of
// `quelvaro-datos copias` and what `quelvaro-datos restaurar` did.

#include <ctime>
#include <string>
#include <vector>

#include "copies/copy_check.h"
#include "copies/copy_state.h"
#include "copies/make_copy.h"
#include "copies/restore.h"
#include "storage/status.h"

namespace messages {

// The copy in the folder of copies failed (at the program's end); `last_good` is the
// newest copy there (null for none).
std::string CopyFailedText(const copies::CopyOutcome& copy, const copies::FoundCopy* last_good);

// The places that a copy failed to reach, each with the time of its last copy and why
// the last one failed.
std::string PlacesNoticeText(const std::vector<copies::PlaceState>& places);

// "en la carpeta de copias \"copias\"", "en \"E:\\Quelvaro\"".
std::string PlaceText(const std::string& place);

// One copy of a place, as `quelvaro-datos copias` lists it: its name, when it was made,
// its record counts and whether it checks (`check`: what CheckCopy found; ignored for a
// copy that is not whole).
std::string CopyLine(const copies::FoundCopy& copy, const storage::Status& check);
// The heading of a place's copies, or why they could not be listed.
std::string PlaceHeading(const std::string& place, const storage::Status& listed, size_t copies);

// What `quelvaro-datos restaurar` did, or why it did nothing.
std::string RestoreText(const copies::RestoreOutcome& outcome, const std::string& asked);

// `quelvaro-datos restaurar` undid a sale left half done before it restored.
std::string HalfSaleUndoneBeforeRestoreText();

// At start: a restore stopped among its replacements was finished, or could not be.
std::string PendingRestoreFinishedText();
std::string PendingRestoreFailedText(const storage::Status& failure);

}  // namespace messages
