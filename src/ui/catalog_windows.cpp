#include "ui/catalog_windows.h"

#include "ui/bring_to_front.h"

namespace ui {

CatalogWindows::CatalogWindows(storage::FileSystem& fs, controls::MessageBox& messages)
    : fs_(fs), messages_(messages) {}

CatalogWindows::~CatalogWindows() {
  delete clientes_.data();
  delete productos_.data();
  delete proveedores_.data();
}

void CatalogWindows::ShowClientes() { Show(clientes_, NewClientesForm); }
void CatalogWindows::ShowProductos() { Show(productos_, NewProductosForm); }
void CatalogWindows::ShowProveedores() { Show(proveedores_, NewProveedoresForm); }

void CatalogWindows::Show(QPointer<CatalogForm>& window, Factory make) {
  if (window) {
    // Contents as they are; only brought back from the task bar and to the front.
    BringToFront(*window);
    return;
  }
  window = make(fs_, messages_);
  // Its load runs before it shows, as the window opens with its list in place.
  window->Load();
  window->show();
  BringToFront(*window);
}

CatalogForm* CatalogWindows::AnyOpen() const {
  for (CatalogForm* window : {clientes_.data(), productos_.data(), proveedores_.data()}) {
    if (window && window->isVisible()) return window;
  }
  return nullptr;
}

}  // namespace ui
