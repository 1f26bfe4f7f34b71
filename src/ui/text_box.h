#pragma once

#include <QLineEdit>
#include <string>

#include "controls/controls.h"

namespace ui {

// A single-line box. A maximum length limits what the user types; a text set from
// code is not checked against the code page (the program's texts come from the files,
// which cannot hold anything else).
class QtTextBox : public QLineEdit, public controls::TextBox {
  Q_OBJECT

 public:
  // max_length 0: no limit beyond Qt's own (32,767 characters).
  explicit QtTextBox(int max_length = 0, QWidget* parent = nullptr);

  std::string Text() const override;
  void SetText(const std::string& text) override;
};

}  // namespace ui
