#include "ui/text_box.h"

#include "ui/cp1252_validator.h"

namespace ui {

QtTextBox::QtTextBox(int max_length, QWidget* parent) : QLineEdit(parent) {
  if (max_length > 0) setMaxLength(max_length);
  setValidator(new Cp1252Validator(this));
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (change_handler_) change_handler_();
  });
}

void QtTextBox::SetChangeHandler(std::function<void()> handler) { change_handler_ = std::move(handler); }

std::string QtTextBox::Text() const { return text().toStdString(); }

void QtTextBox::SetText(const std::string& text) {
  setText(QString::fromStdString(text));
  // A field longer than the box shows from its beginning, as it reads, not from its end.
  setCursorPosition(0);
}

}  // namespace ui
