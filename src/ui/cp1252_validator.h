#pragma once
// The data files hold one Windows-1252 byte per character, so a box must not take a
// character that the code page cannot hold: it would be stored as '?'. Typed or
// pasted, an insertion that brings such a character is refused whole, never altered.

#include <QValidator>

namespace ui {

class Cp1252Validator : public QValidator {
  Q_OBJECT

 public:
  explicit Cp1252Validator(QObject* parent = nullptr);
  State validate(QString& input, int& position) const override;
};

}  // namespace ui
