#pragma once
// The one gate that every action on the data passes before it reads or writes them: the
// store settles first what an earlier action left (Store::Recover), so that no action
// sees, sorts or writes over a sale that is only half there (in a folder, its journal
// is on disk), and a sale of this desk whose outcome was unknown is asked about (on a
// server). What the store found is told to the user here, in one way for every window
// (its sentences: messages/sale_messages.h).

#include <string>

#include "controls/controls.h"
#include "store/store.h"

namespace gate {

class FolderGate {
 public:
  // `messages` shows what the gate finds; it must be there by the first Pass.
  FolderGate(store::Store& data, controls::MessageBox* messages) : data_(data), messages_(messages) {}

  // Whether a sale that was undone here is told of; a window that has just reported
  // that sale's failure need not say it again.
  enum class Undone { kQuiet, kTell };

  // True when the folder is ready: no sale is left half done. False when one is and
  // cannot be undone now, or when a damaged journal cannot be set aside; the user has
  // then been told `failure_lead`, what stands in the way, and the system's reason.
  // With `held_back`, that last message is not shown but left there, whole, for an
  // action that tells it only once its own result is shown.
  //
  // What became of a sale whose outcome was unknown is told whatever the window; that
  // it is still not known, only with Undone::kTell (a sale waits for it, nothing else
  // does). With `unknown_sale`, none of that is told but handed over, for an action
  // that tells it with its own result (TellUnknownSale).
  bool Pass(const std::string& failure_lead, Undone undone = Undone::kQuiet, std::string* held_back = nullptr,
            store::UnknownSale* unknown_sale = nullptr);

 private:
  store::Store& data_;
  controls::MessageBox* messages_;
};

// Tells what the gate found of a sale whose outcome was unknown, as Pass tells it.
void TellUnknownSale(controls::MessageBox& messages, const store::UnknownSale& sale, FolderGate::Undone undone);

}  // namespace gate
