#pragma once
// The printer of the window logic in Qt: the system's print dialog and printing, the
// dialog for a file to save, and a PDF written whole. Its pages are page_layout.h's.
//
// A window keeps one for as long as it lives (the folder last chosen to save in is
// offered again), and hands it to its logic as a controls::Printer&:
//   ui::QtPrinter printer_{this};  // a member; `this`: the window the dialogs stand over

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "controls/printer.h"
#include "storage/file_system.h"

class QPrinter;

namespace ui {

class QtPrinter : public controls::Printer {
 public:
  // Shows the print dialog for the printer it is given, already set to the document's
  // paper; true when the user chose to print. The tests put another in its place.
  using PrintDialog = std::function<bool(QPrinter& printer)>;

  // The dialogs stand over `window`; PDFs are written through `fs`.
  explicit QtPrinter(QWidget* window, storage::FileSystem& fs = storage::RealFileSystem());
  QtPrinter(QWidget* window, storage::FileSystem& fs, PrintDialog print_dialog);

  // The print dialog, given the printer set to `paper`; the document is laid out for the
  // paper that the printer has when the dialog is closed, whatever it is (ShowPrintDialog
  // says which that is). A failure names the printer (or the file printed to), with
  // EIO: Qt tells no more of it.
  storage::Status Print(const controls::PrintDocument& document, controls::Paper paper, bool* printed) override;
  // "Guardar PDF", in the folder last chosen (at first the user's documents); a name
  // typed without ".pdf" gets it. The path comes in the system's own separators.
  bool ChooseSaveFile(const std::string& suggested_name, std::string* path) override;
  // The PDF made whole in memory, then written beside `path` and renamed over it
  // (storage/replace_by_rewrite.h): a failure leaves a file that was there as it was,
  // unless only the folder's flush after the rename failed (the new PDF is then there).
  // A failure names `path`, whichever of the two files it came from.
  storage::Status WritePdf(const controls::PrintDocument& document, controls::Paper paper,
                           const std::string& path) override;

  // The print dialog over `window`, without a choice of pages (a document is printed
  // whole). On Windows it is the system's, whose printer settings offer the printer's
  // papers with the one given preselected, as far as its driver knows it (a roll as a
  // custom size): the paper chosen there is printed on. Qt's own dialog (Linux) would
  // put the chosen printer's default paper in place of the one given, so it is shown
  // without its paper settings, and the printer keeps the paper it was given.
  static bool ShowPrintDialog(QWidget* window, QPrinter& printer);

 private:
  QPointer<QWidget> window_;
  storage::FileSystem& fs_;
  PrintDialog print_dialog_;
  QString save_folder_;
};

}  // namespace ui
