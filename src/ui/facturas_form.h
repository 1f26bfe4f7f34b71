#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "controls/controls.h"
#include "controls/printer.h"
#include "invoices/frm_facturas.h"
#include "storage/file_system.h"
#include "store/store.h"
#include "ui/save_file_dialog.h"
#include "ui/window_builder.h"

namespace ui {

// Where the invoices window finds what is not in the store, and what it has told once.
struct FacturasPlace {
  storage::FileSystem* folder = nullptr;  // the data folder: the practice's header; the exports' files
  std::string folder_name;                // the data folder as the user knows it
  std::function<std::string()> today;     // TodayText
  invoices::Reminders* reminders = nullptr;
  // The printer for the window, made once it stands (its dialogs stand over it).
  std::function<std::unique_ptr<controls::Printer>(QWidget* window)> make_printer;
};

// The invoices window on the screen: built from its design, its controls handed to the
// logic (invoices/frm_facturas.h) and every click wired to its handler. Top-level and
// deleted when closed.
class FacturasForm : public OpenedWindow {
  Q_OBJECT

 public:
  FacturasForm(store::Store& data_store, controls::MessageBox& messages, const FacturasPlace& place);
  ~FacturasForm() override;

  // The window's load: lists the sales. Run once, before the window is first shown.
  void Load() override;

 private:
  std::unique_ptr<controls::Printer> printer_;
  QtSaveFileDialog save_dialog_;
  std::unique_ptr<invoices::frmFacturas> logic_;
};

}  // namespace ui
