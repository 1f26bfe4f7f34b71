#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "controls/save_file.h"

namespace ui {

// The system's dialog for a file to write, over a window, opening in the folder last
// chosen (at first the user's documents); a name typed without the extension gets it.
class QtSaveFileDialog : public controls::SaveFileDialog {
 public:
  explicit QtSaveFileDialog(QWidget* window) : window_(window) {}

  bool Choose(const std::string& title, const std::string& suggested_name, const std::string& kind,
              const std::string& extension, std::string* path) override;

 private:
  QPointer<QWidget> window_;
  QString folder_;
};

}  // namespace ui
