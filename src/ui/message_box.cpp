#include "ui/message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "ui/handler_input.h"
#include "ui/title_bar.h"

namespace ui {
namespace {

// QMessageBox makes itself as wide as its layout needs (and its title in Qt's own guess
// of the frame), no wider: a row of no height across the whole grid, as wide as the
// desktop's title bar needs for this title, widens the box and nothing else.
void MakeRoomForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  const QMargins margins = grid->contentsMargins();
  const int width = WidthForTitle(box.windowTitle(), DesktopTitleBar()) - margins.left() - margins.right();
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

}  // namespace

controls::MessageAnswer QtMessageBox::Show(const std::string& prompt, const std::string& title,
                                           controls::MessageButtons buttons) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(QString::fromStdString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(prompt));
  MakeRoomForTitle(box);
  // The box answers the user's keys and clicks, also while a handler waits on it.
  const InputAnswered answered;

  if (buttons == controls::MessageButtons::kOk) {
    QPushButton* ok = box.addButton(QString::fromUtf8(kOkButtonText), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return controls::MessageAnswer::kOk;
  }

  QPushButton* yes = box.addButton(QString::fromUtf8(kYesButtonText), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QString::fromUtf8(kNoButtonText), QMessageBox::NoRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes ? controls::MessageAnswer::kYes : controls::MessageAnswer::kNo;
}

}  // namespace ui
