#include "gate/folder_gate.h"

#include "storage/rollback_journal.h"

namespace gate {

using controls::kApplicationTitle;
using controls::MessageButtons;

namespace {

std::string Led(const std::string& lead, const std::string& prompt) { return lead.empty() ? prompt : lead + " " + prompt; }

// A damaged journal that could not be renamed: nothing of it can be undone, and it
// stays in the journal's place, where no sale may write over it.
std::string NotSetAsideMessage(const storage::Recovery& recovery, const storage::Status& status) {
  std::string prompt = "El diario de la última venta (\"" + std::string(storage::kJournalFile) +
                       "\") está dañado y no se pudo apartar";
  if (!recovery.set_aside_as.empty()) prompt += " como \"" + recovery.set_aside_as + "\"";
  return prompt + ". " + status.Message();
}

}  // namespace

void FolderGate::Tell(const std::string& prompt) { messages_->Show(prompt, kApplicationTitle, MessageButtons::kOk); }

bool FolderGate::Pass(const std::string& failure_lead, Undone undone, std::string* held_back) {
  storage::Recovery recovery;
  const storage::Status status = data_.Recover(&recovery);
  // What happened is told, and then what the disk reported after it, if anything.
  const std::string disk_after = status.ok() ? std::string() : std::string(" ") + status.Message();
  std::string blocked;
  if (recovery.damaged && !recovery.set_aside) {
    blocked = NotSetAsideMessage(recovery, status);
  } else if (recovery.damaged) {
    // A damaged journal is told of by whichever action finds it; it is gone afterwards.
    Tell(storage::SetAsideMessage(recovery.set_aside_as) + disk_after);
  } else if (recovery.rolled_back) {
    if (undone == Undone::kTell || !status.ok()) Tell(kSaleUndone + disk_after);
  } else if (!status.ok()) {
    blocked = std::string(kSaleNotUndoneYet) + disk_after;
  }
  if (blocked.empty()) return true;
  if (held_back) {
    *held_back = Led(failure_lead, blocked);
  } else {
    Tell(Led(failure_lead, blocked));
  }
  return false;
}

}  // namespace gate
