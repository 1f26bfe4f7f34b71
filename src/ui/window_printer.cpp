#include "ui/window_printer.h"

#include <cerrno>

namespace ui {
namespace {

// HAND-OVER: Qt's printer (the print dialog, the page layout for A4, A5 and an 80 mm
// roll, the PDF writer) is not in this branch yet; until it is, printing and saving a
// PDF say that the system refused them, and nothing else changes.
class PrinterNotBuiltIn final : public controls::Printer {
 public:
  storage::Status Print(const controls::PrintDocument&, controls::Paper, bool* printed) override {
    *printed = false;
    return storage::Status::IOError("impresora", storage::FileOperation::kWrite, ENOTSUP);
  }
  bool ChooseSaveFile(const std::string&, std::string*) override { return false; }
  storage::Status WritePdf(const controls::PrintDocument&, controls::Paper, const std::string& path) override {
    return storage::Status::IOError(path, storage::FileOperation::kWrite, ENOTSUP);
  }
};

}  // namespace

std::unique_ptr<controls::Printer> MakeWindowPrinter(QWidget*) { return std::make_unique<PrinterNotBuiltIn>(); }

}  // namespace ui
