#include "ui/catalog_form_opener.h"

#include "ui/bring_to_front.h"

namespace ui {

CatalogFormOpener::CatalogFormOpener(store::Store& data, controls::MessageBox& messages)
    : data_(data), messages_(messages) {}

CatalogFormOpener::~CatalogFormOpener() {
  delete clientes_.data();
  delete productos_.data();
  delete proveedores_.data();
}

void CatalogFormOpener::ShowClientes() { Show(clientes_, NewClientesForm); }
void CatalogFormOpener::ShowProductos() { Show(productos_, NewProductosForm); }
void CatalogFormOpener::ShowProveedores() { Show(proveedores_, NewProveedoresForm); }

void CatalogFormOpener::Show(QPointer<CatalogForm>& window, Factory make) {
  if (window) {
    // Contents as they are; only brought back from the task bar and to the front.
    BringToFront(*window);
    return;
  }
  window = make(data_, messages_);
  // Its load runs before it shows, as the window opens with its list in place.
  window->Load();
  window->show();
  BringToFront(*window);
}

CatalogForm* CatalogFormOpener::AnyOpen() const {
  for (CatalogForm* window : {clientes_.data(), productos_.data(), proveedores_.data()}) {
    if (window && window->isVisible()) return window;
  }
  return nullptr;
}

}  // namespace ui
