/*
 * Builds a QMessageBox for each call, blocks in exec() until the user answers, and turns the
 * button into a MessageAnswer. The box lives on the stack and owns its buttons, so their pointers
 * hold until Show returns.
 */
#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

controls::MessageAnswer QtMessageBox::Show(const std::string& prompt, const std::string& title,
                                           controls::MessageButtons buttons) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(QString::fromStdString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(prompt));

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
  // Closing the box with Esc or from its title bar counts as a click on the escape button, so the
  // comparison below yields kNo.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes ? controls::MessageAnswer::kYes : controls::MessageAnswer::kNo;
}

}  // namespace ui
