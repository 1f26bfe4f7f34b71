/*
 * Wraps a QLabel whose caption goes in and comes out as UTF-8 std::string.
 */
#include "ui/label.h"

namespace ui {

QtLabel::QtLabel(const std::string& caption, QWidget* parent) : QLabel(parent) {
  // Qt's default, AutoText, may take a caption for rich text.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetCaption(caption);
}

std::string QtLabel::Caption() const { return text().toStdString(); }

void QtLabel::SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }

}  // namespace ui
