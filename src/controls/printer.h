#pragma once
// A page that a window prints or saves as a PDF, as the window's logic says it: the
// practice's header, a title, a few facts, tables and totals, each as the texts to show.
// The Qt binding lays it out for the paper (src/ui), so the logic knows nothing of fonts,
// sizes or printers.

#include <string>
#include <utility>
#include <vector>

#include "storage/status.h"

namespace controls {

struct PrintColumn {
  std::string title;
  bool numeric = false;  // right-aligned: amounts, quantities, invoice numbers
};

struct PrintTable {
  std::string title;  // may be empty
  std::vector<PrintColumn> columns;
  std::vector<std::vector<std::string>> rows;  // each with one text per column
};

struct PrintDocument {
  std::vector<std::string> header;                         // the practice's lines, as they stand (may be none)
  std::string title;                                       // "Factura Nº 12"
  std::vector<std::pair<std::string, std::string>> facts;  // "Fecha", "03/01/2027"
  std::vector<PrintTable> tables;
  std::vector<std::pair<std::string, std::string>> totals;  // "Total", "37.5"
  std::vector<std::string> notes;                           // lines after everything
};

enum class Paper { kA4, kA5, kRoll80mm };

class Printer {
 public:
  virtual ~Printer() = default;
  // The system's print dialog for the document laid out on `paper` (the dialog offers the
  // three papers), then the printing. *printed is false when the user cancelled; a
  // failure is the status (the printer's or system's reason).
  virtual storage::Status Print(const PrintDocument& document, Paper paper, bool* printed) = 0;
  // The system's dialog for a file to save, offering `suggested_name` in the folder it
  // offers by default; false when the user cancelled.
  virtual bool ChooseSaveFile(const std::string& suggested_name, std::string* path) = 0;
  // The document laid out on `paper`, written as a PDF file at `path`: whole, or the file
  // that was there (if any) left as it was.
  virtual storage::Status WritePdf(const PrintDocument& document, Paper paper, const std::string& path) = 0;
};

}  // namespace controls
