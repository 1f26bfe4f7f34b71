#pragma once

#include <QPointer>

#include "controls/controls.h"
#include "sales/frm_ventas.h"
#include "store/store.h"
#include "ui/catalog_form.h"

namespace ui {

// Shows the three catalog windows for the sales window's buttons, at most one of each.
// Showing an open window brings it to the front as it is; a window the user closed is
// gone, and the next show builds it anew and loads it. The windows are top-level and
// belong to no other window, so they live on when the sales window closes, and the
// program ends with the last window closed.
class CatalogFormOpener : public sales::CatalogOpener {
 public:
  CatalogFormOpener(store::Store& data, controls::MessageBox& messages);
  // Deletes the windows still open: they use the file system and the message box.
  ~CatalogFormOpener() override;
  CatalogFormOpener(const CatalogFormOpener&) = delete;
  CatalogFormOpener& operator=(const CatalogFormOpener&) = delete;

  void ShowClientes() override;
  void ShowProductos() override;
  void ShowProveedores() override;

  // The window now open, or nullptr.
  CatalogForm* clientes() const { return clientes_; }
  CatalogForm* productos() const { return productos_; }
  CatalogForm* proveedores() const { return proveedores_; }
  // One of the windows now open (clients first, then products, then suppliers), or nullptr.
  CatalogForm* AnyOpen() const;

 private:
  using Factory = CatalogForm* (*)(store::Store&, controls::MessageBox&);
  void Show(QPointer<CatalogForm>& window, Factory make);

  store::Store& data_;
  controls::MessageBox& messages_;
  QPointer<CatalogForm> clientes_;
  QPointer<CatalogForm> productos_;
  QPointer<CatalogForm> proveedores_;
};

}  // namespace ui
