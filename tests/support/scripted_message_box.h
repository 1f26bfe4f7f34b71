#pragma once
// A message box for tests: records every message and answers Yes/No questions from a
// queue (No once the queue is empty), so a test can script the user's answers.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"

namespace testing_support {

struct ShownMessage {
  std::string prompt;
  std::string title;
  controls::MessageButtons buttons;
};

class ScriptedMessageBox : public controls::MessageBox {
 public:
  controls::MessageAnswer Show(const std::string& prompt, const std::string& title,
                               controls::MessageButtons buttons) override {
    shown.push_back({prompt, title, buttons});
    if (on_show) on_show(shown.back());
    if (buttons == controls::MessageButtons::kOk) return controls::MessageAnswer::kOk;
    if (answers.empty()) return controls::MessageAnswer::kNo;
    controls::MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<std::string> prompts() const {
    std::vector<std::string> out;
    for (const auto& m : shown) out.push_back(m.prompt);
    return out;
  }

  std::vector<ShownMessage> shown;
  std::deque<controls::MessageAnswer> answers;
  // Runs while a message is up, as the user would look at the files then.
  std::function<void(const ShownMessage&)> on_show;
};

}  // namespace testing_support
