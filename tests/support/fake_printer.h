#pragma once
// A printer and a file dialog without a window system or a printer: they keep every
// page they were given, with its paper, answer the dialogs as a test says, and fail
// when a test says so. While a page is printed or written, `during` runs, as the user
// would look at the data while the print dialog is up.

#include <functional>
#include <string>
#include <vector>

#include "controls/printer.h"
#include "controls/save_file.h"

namespace testing_support {

class FakePrinter : public controls::Printer {
 public:
  struct Page {
    controls::PrintDocument document;
    controls::Paper paper;
    std::string path;  // empty for a printed one
  };

  storage::Status Print(const controls::PrintDocument& document, controls::Paper paper, bool* printed) override {
    if (during) during();
    *printed = false;
    if (!fail_with.ok()) return fail_with;
    pages.push_back({document, paper, ""});
    *printed = true;
    return storage::Status::OK();
  }
  bool ChooseSaveFile(const std::string& suggested_name, std::string* path) override {
    offered.push_back(suggested_name);
    if (save_as.empty()) return false;
    *path = save_as;
    return true;
  }
  storage::Status WritePdf(const controls::PrintDocument& document, controls::Paper paper,
                           const std::string& path) override {
    if (during) during();
    if (!fail_with.ok()) return fail_with;
    pages.push_back({document, paper, path});
    return storage::Status::OK();
  }

  std::vector<Page> pages;
  std::vector<std::string> offered;  // the names the save dialog offered
  std::string save_as;               // the dialog's answer; empty: cancelled
  storage::Status fail_with;
  std::function<void()> during;
};

class FakeSaveFileDialog : public controls::SaveFileDialog {
 public:
  bool Choose(const std::string& title, const std::string& suggested_name, const std::string& kind,
              const std::string& extension, std::string* path) override {
    offered.push_back(title + "|" + suggested_name + "|" + kind + "|" + extension);
    if (save_as.empty()) return false;
    *path = save_as;
    return true;
  }
  std::vector<std::string> offered;
  std::string save_as;  // empty: cancelled
};

}  // namespace testing_support
