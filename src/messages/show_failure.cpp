/*
 * Joins a lead, the message of a status and closing words into one text, and shows it in a message
 * box with only an OK button.
 */
#include "messages/show_failure.h"

#include "messages/status_messages.h"

namespace messages {

std::string FailureText(const std::string& lead, const store::Outcome& status, const std::string& after) {
  std::string text = lead;
  for (const std::string& part : {Message(status), after}) {
    // Empty parts are skipped before the space is added: "A.", "B." and no closing words give "A.
    // B." with no trailing blank.
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

void Tell(controls::MessageBox& messages, const std::string& prompt) {
  messages.Show(prompt, controls::kApplicationTitle, controls::MessageButtons::kOk);
}

void ShowFailure(controls::MessageBox& messages, const std::string& lead, const store::Outcome& status,
                 const std::string& after) {
  Tell(messages, FailureText(lead, status, after));
}

}  // namespace messages
