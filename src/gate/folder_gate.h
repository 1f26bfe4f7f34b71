#pragma once
// The one gate that every action on the data folder passes before it reads or writes a
// data file: a sale that a stop or a failed undo left half done (its journal is on disk)
// is undone first, so that no action sees, sorts or writes over the files of a sale
// that is only half there. What the gate finds is told to the user here, in one way
// for every window.

#include <string>

#include "controls/controls.h"
#include "storage/file_system.h"

namespace gate {

class FolderGate {
 public:
  // `messages` shows what the gate finds; it must be there by the first Pass.
  FolderGate(storage::FileSystem& fs, controls::MessageBox* messages) : fs_(fs), messages_(messages) {}

  // Whether a sale that was undone here is told of; a window that has just reported
  // that sale's failure need not say it again.
  enum class Undone { kQuiet, kTell };

  // True when the folder is ready: no sale is left half done. False when one is and
  // cannot be undone now; the user has then been told `failure_lead`, that the last
  // sale is half done, and the system's reason.
  bool Pass(const std::string& failure_lead, Undone undone = Undone::kQuiet);

 private:
  storage::FileSystem& fs_;
  controls::MessageBox* messages_;
};

}  // namespace gate
