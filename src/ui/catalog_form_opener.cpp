#include "ui/catalog_form_opener.h"

namespace ui {

CatalogFormOpener::CatalogFormOpener(storage::FileSystem& fs, controls::MessageBox& messages)
    : fs_(fs), messages_(messages) {}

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
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return;
  }
  window = make(fs_, messages_);
  // Its load runs before it shows, as the window opens with its list in place.
  window->Load();
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace ui
