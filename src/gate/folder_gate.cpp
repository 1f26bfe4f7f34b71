/*
 * Has storage undo a half-recorded sale and turns the outcome into messages: a failed undo stops
 * the caller's action, while a journal set aside is told of and lets it go on.
 */
#include "gate/folder_gate.h"

#include "storage/rollback_journal.h"

namespace gate {

using controls::kApplicationTitle;
using controls::MessageButtons;

bool FolderGate::Pass(const std::string& failure_lead, Undone undone) {
  storage::Recovery recovery;
  const storage::Status status = storage::RollBackInterruptedAction(fs_, &recovery);
  if (!status.ok()) {
    std::string prompt = failure_lead.empty() ? "" : failure_lead + " ";
    prompt += "La última venta quedó a medias y no se pudo deshacer todavía. " + status.Message();
    messages_->Show(prompt, kApplicationTitle, MessageButtons::kOk);
    return false;
  }
  // A damaged journal is told of by whichever action finds it; it is gone afterwards.
  if (!recovery.set_aside_as.empty()) {
    messages_->Show(storage::SetAsideMessage(recovery.set_aside_as), kApplicationTitle, MessageButtons::kOk);
  }
  // Under the default kQuiet a successful undo passes without a word; the damaged journal message
  // above is shown whatever the caller chose.
  if (recovery.rolled_back && undone == Undone::kTell) {
    messages_->Show("La última venta no llegó a registrarse por completo y se deshizo. Revise si hay que hacerla de nuevo.",
                   kApplicationTitle, MessageButtons::kOk);
  }
  return true;
}

}  // namespace gate
