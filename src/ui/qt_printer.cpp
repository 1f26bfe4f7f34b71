#include "ui/qt_printer.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <cerrno>
#include <span>
#include <utility>

#include "messages/program_texts.h"
#include "storage/replace_by_rewrite.h"
#include "ui/handler_input.h"
#include "ui/page_layout.h"

namespace ui {
namespace {

const QString kCreator = QStringLiteral("Quelvaro");

}  // namespace

QtPrinter::QtPrinter(QWidget* window, storage::FileSystem& fs)
    : QtPrinter(window, fs, [this](QPrinter& printer) { return ShowPrintDialog(window_, printer); }) {}

QtPrinter::QtPrinter(QWidget* window, storage::FileSystem& fs, PrintDialog print_dialog)
    : window_(window), fs_(fs), print_dialog_(std::move(print_dialog)) {}

bool QtPrinter::ShowPrintDialog(QWidget* window, QPrinter& printer) {
  QPrintDialog dialog(&printer, window);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  // The dialog answers the user's keys and clicks, though the window's handler waits on it.
  const InputAnswered answered;
#ifdef Q_OS_WIN
  return dialog.exec() == QDialog::Accepted;
#else
  // Qt's own dialog gives the printer chosen there its default paper, and a paper that
  // its list lacks (a roll, as a printer to a file lists them) the first of its list,
  // whatever the printer was given: the paper stays the one the window offered, and
  // the dialog offers none.
  dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, false);
  const QPageLayout offered = printer.pageLayout();
  if (dialog.exec() != QDialog::Accepted) return false;
  printer.setPageLayout(offered);
  return true;
#endif
}

storage::Status QtPrinter::Print(const controls::PrintDocument& document, controls::Paper paper, bool* printed) {
  *printed = false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(PageLayoutFor(paper));
  printer.setDocName(QString::fromStdString(document.title));
  printer.setCreator(kCreator);
  if (!print_dialog_(printer)) return storage::Status::OK();
  if (!PrintOn(document, printer) || printer.printerState() == QPrinter::Error) {
    const QString target =
        printer.outputFileName().isEmpty() ? printer.printerName() : QDir::toNativeSeparators(printer.outputFileName());
    return storage::Status::IOError(target.toStdString(), storage::FileOperation::kWrite, EIO);
  }
  *printed = true;
  return storage::Status::OK();
}

bool QtPrinter::ChooseSaveFile(const std::string& suggested_name, std::string* path) {
  if (save_folder_.isEmpty()) save_folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (save_folder_.isEmpty()) save_folder_ = QDir::homePath();
  QFileDialog dialog(window_, QString::fromUtf8(messages::kSavePdfTitle), save_folder_,
                     QString::fromUtf8(messages::kPdfFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  dialog.selectFile(QString::fromStdString(suggested_name));
  const InputAnswered answered;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().constFirst();
  save_folder_ = QFileInfo(chosen).absolutePath();
  *path = QDir::toNativeSeparators(chosen).toStdString();
  return true;
}

storage::Status QtPrinter::WritePdf(const controls::PrintDocument& document, controls::Paper paper,
                                    const std::string& path) {
  QByteArray pdf;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(PageLayoutFor(paper));
    writer.setTitle(QString::fromStdString(document.title));
    writer.setCreator(kCreator);
    if (!PrintOn(document, writer)) return storage::Status::IOError(path, storage::FileOperation::kWrite, EIO);
  }
  const storage::Status written = storage::ReplaceWithNewImage(
      fs_, path, std::span(reinterpret_cast<const uint8_t*>(pdf.constData()), static_cast<size_t>(pdf.size())));
  // The user knows the file by the name chosen, not by that of the temporary file beside it.
  if (written.ok()) return written;
  return storage::Status::IOError(path, written.operation(), written.error_code());
}

}  // namespace ui
