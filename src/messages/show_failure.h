#pragma once
// How the window logic and the gate show the user a message and a failure: one modal
// box with the program's title and an OK button, over the controls' message box.

#include <string>

#include "controls/controls.h"
#include "store/outcome.h"

namespace messages {

// `lead`, what could not be done (empty for none), the failure's own sentence (none
// for success) and `after`, what it means for the user, one after the other.
std::string FailureText(const std::string& lead, const store::Outcome& status, const std::string& after = "");

// Shows `prompt` with the program's title and an OK button.
void Tell(controls::MessageBox& messages, const std::string& prompt);

// Shows FailureText(lead, status, after).
void ShowFailure(controls::MessageBox& messages, const std::string& lead, const store::Outcome& status,
                 const std::string& after = "");

}  // namespace messages
