/*
 * Asks the user for a file name to save under and remembers the folder for the next time. Nothing
 * is written here: the caller gets a path.
 */
#include "ui/save_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/handler_input.h"

namespace ui {

bool QtSaveFileDialog::Choose(const std::string& title, const std::string& suggested_name, const std::string& kind,
                              const std::string& extension, std::string* path) {
  // Only an empty folder_ is filled in, so a folder chosen earlier wins; the home folder serves
  // where the system names no documents folder.
  if (folder_.isEmpty()) folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder_.isEmpty()) folder_ = QDir::homePath();
  const QString suffix = QString::fromStdString(extension);
  // The extension comes without its dot: kind "PDF" and extension "pdf" give "PDF (*.pdf)".
  QFileDialog dialog(window_, QString::fromStdString(title), folder_,
                     QString::fromStdString(kind) + " (*." + suffix + ")");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(QString::fromStdString(suggested_name));
  // The dialog answers the user's keys and clicks, though a handler waits on it.
  const InputAnswered answered;
  // On cancel *path is left as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().constFirst();
  folder_ = QFileInfo(chosen).absolutePath();
  *path = QDir::toNativeSeparators(chosen).toStdString();
  return true;
}

}  // namespace ui
