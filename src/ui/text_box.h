#pragma once

#include <QLineEdit>
#include <functional>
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

  // Called each time the user changes the text (typing, cutting, pasting), never when
  // it is set from code. The handler runs at once, with the user's input taken as ever:
  // it must be quick and wait on nothing (a search over what a listing read).
  void SetChangeHandler(std::function<void()> handler);

 private:
  std::function<void()> change_handler_;
};

}  // namespace ui
