#pragma once
// The first thing a start does, before any window or data file: take the data folder,
// or hand over to the program that has it, or tell why neither can be done.

#include <QString>
#include <optional>

#include "controls/controls.h"
#include "storage/folder_guard.h"
#include "storage/holder_note.h"

namespace app {

struct ThisStart {
  QString folder;            // the working folder, symbolic links resolved
  storage::HolderNote note;  // this computer, user and process, and now
  QString hand_over_name;
};
ThisStart DescribeThisStart();

// How long a second start waits for a holder on this computer that is still starting.
inline constexpr int kHolderPatienceMs = 5000;

// Takes the folder for this program, or brings forward the program that holds it on
// this computer for this user (it may still be starting: asked again for up to
// `patience_ms`), or says in a message box that the data are open elsewhere. Returns the
// exit code when this start must end at once, nothing when it goes on (the folder taken,
// or not to be guarded here).
std::optional<int> SettleFolder(storage::FolderGuard& guard, const ThisStart& me, controls::MessageBox& messages,
                                int patience_ms = kHolderPatienceMs);

}  // namespace app
