/*
 * A push button that draws its own caption and runs one replaceable handler. Mouse, Space and
 * Enter all end in the clicked signal, which the constructor connects to the handler through
 * RunHandler. Painting leaves the frame to the style and puts the wrapped text over it.
 */
#include "ui/button.h"

#include "ui/handler_input.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ui {

QtButton::QtButton(const std::string& caption, QWidget* parent) : QPushButton(QString::fromStdString(caption), parent) {
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (click_handler_) RunHandler(click_handler_);
  });
}

void QtButton::SetClickHandler(std::function<void()> handler) { click_handler_ = std::move(handler); }

void QtButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries KeypadModifier, so that one is masked out; a held key's repeats go
  // to the base class, so one press clicks once.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
    event->accept();
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void QtButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // With the text left in, the style would draw the caption too, under the wrapped one.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  QRect label = room;
  if (isDown() || isChecked()) {
    label.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                    style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  }
  painter.drawItemText(label, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(), isEnabled(),
                       caption, QPalette::ButtonText);
}

}  // namespace ui
