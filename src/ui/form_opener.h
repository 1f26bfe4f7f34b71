#pragma once

#include <QPointer>
#include <map>
#include <string>
#include <string_view>

#include "controls/controls.h"
#include "invoices/frm_facturas.h"
#include "sales/frm_ventas.h"
#include "store/store.h"
#include "ui/facturas_form.h"
#include "ui/window_registry.h"

namespace ui {

// Shows the windows of the sales window's buttons, those of the registry
// (window_registry.h), at most one of each. Showing an open window brings it to the
// front as it is; a window the user closed is gone, and the next show builds it anew
// and loads it. The windows are top-level and belong to no other window, so they live
// on when the sales window closes, and the program ends with the last window closed.
class FormOpener : public sales::WindowOpener {
 public:
  // The invoices window in the working folder, with today's date and the program's printer.
  FormOpener(store::Store& data, controls::MessageBox& messages);
  // With the invoices window's place its own (folder, date, printer): for tests.
  FormOpener(store::Store& data, controls::MessageBox& messages, FacturasPlace place);
  // Deletes the windows still open: they use the file system and the message box.
  ~FormOpener() override;
  FormOpener(const FormOpener&) = delete;
  FormOpener& operator=(const FormOpener&) = delete;

  // std::out_of_range for a name that is not registered.
  void Show(std::string_view window_name) override;

  // The window of that name now open, or nullptr.
  OpenedWindow* Open(std::string_view window_name) const;
  template <typename Form>
  Form* Open(std::string_view window_name) const {
    return qobject_cast<Form*>(Open(window_name));
  }
  CatalogForm* Catalog(std::string_view window_name) const { return Open<CatalogForm>(window_name); }
  // One of the windows now open (in the registry's order), or nullptr.
  QWidget* AnyOpen() const;

 private:
  store::Store& data_;
  controls::MessageBox& messages_;
  // What the invoices window has told once, across its openings.
  invoices::Reminders reminders_;
  FacturasPlace place_;
  std::map<std::string, QPointer<OpenedWindow>, std::less<>> open_;
};

}  // namespace ui
