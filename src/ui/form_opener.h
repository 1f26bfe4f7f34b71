#pragma once

#include <QPointer>

#include "controls/controls.h"
#include "invoices/frm_facturas.h"
#include "sales/frm_ventas.h"
#include "store/store.h"
#include "ui/catalog_form.h"
#include "ui/facturas_form.h"

namespace ui {

// Shows the windows of the sales window's buttons, the three catalogs and the invoices,
// at most one of each. Showing an open window brings it to the front as it is; a window
// the user closed is gone, and the next show builds it anew and loads it. The windows
// are top-level and belong to no other window, so they live on when the sales window
// closes, and the program ends with the last window closed.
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

  void ShowClientes() override;
  void ShowProductos() override;
  void ShowProveedores() override;
  void ShowFacturas() override;

  // The window now open, or nullptr.
  CatalogForm* clientes() const { return clientes_; }
  CatalogForm* productos() const { return productos_; }
  CatalogForm* proveedores() const { return proveedores_; }
  FacturasForm* facturas() const { return facturas_; }
  // One of the windows now open (clients, products, suppliers, invoices, in this order), or nullptr.
  QWidget* AnyOpen() const;

 private:
  template <typename Form, typename Make>
  void Show(QPointer<Form>& window, Make make);

  store::Store& data_;
  controls::MessageBox& messages_;
  // What the invoices window has told once, across its openings.
  invoices::Reminders reminders_;
  FacturasPlace place_;
  QPointer<CatalogForm> clientes_;
  QPointer<CatalogForm> productos_;
  QPointer<CatalogForm> proveedores_;
  QPointer<FacturasForm> facturas_;
};

}  // namespace ui
