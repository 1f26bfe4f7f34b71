#include "gate/folder_gate.h"

#include "messages/folder_messages.h"
#include "messages/sale_messages.h"
#include "messages/show_failure.h"

namespace gate {

using messages::FailureText;
using messages::Tell;

namespace {

std::string Led(const std::string& lead, const std::string& prompt) {
  return lead.empty() ? prompt : lead + " " + prompt;
}

}  // namespace

void TellUnknownSale(controls::MessageBox& messages, const store::UnknownSale& sale, FolderGate::Undone undone) {
  store::UnknownSale told = sale;
  // Still not known: it matters to a sale, and is told where the sales are.
  if (sale.outcome == store::UnknownSale::Outcome::kStillUnknown && undone == FolderGate::Undone::kQuiet) {
    told.outcome = store::UnknownSale::Outcome::kNone;
    told.damaged = false;
  }
  const std::string text = messages::UnknownSaleText(told);
  if (!text.empty()) Tell(messages, text);
}

bool FolderGate::Pass(const std::string& failure_lead, Undone undone, std::string* held_back,
                      store::UnknownSale* unknown_sale) {
  store::Recovery found;
  const store::Outcome status = data_.Recover(&found);
  if (unknown_sale) {
    *unknown_sale = found.sale;
  } else {
    TellUnknownSale(*messages_, found.sale, undone);
  }
  // What happened is told, and then what the store reported after it, if anything.
  std::string blocked;
  if (found.damaged && !found.set_aside) {
    // Nothing of it can be undone, and it stays in its place, where no sale may write
    // over it.
    blocked = messages::NotSetAsideMessage(found.left_by, found.set_aside_as, status);
  } else if (found.damaged) {
    // A damaged record is told of by whichever action finds it; it is gone afterwards.
    Tell(*messages_, FailureText(messages::SetAsideMessage(found.left_by, found.set_aside_as), status));
  } else if (found.undone) {
    if (undone == Undone::kTell || !status.ok()) Tell(*messages_, FailureText(messages::kSaleUndone, status));
  } else if (!status.ok()) {
    blocked = FailureText(messages::kSaleNotUndoneYet, status);
  }
  if (blocked.empty()) return true;
  if (held_back) {
    *held_back = Led(failure_lead, blocked);
  } else {
    Tell(*messages_, Led(failure_lead, blocked));
  }
  return false;
}

}  // namespace gate
