/*
 * Keeps the table of windows and builds a window from its row. WindowNamed finds a row by the name
 * in its design; NewWindow then builds a CatalogForm from the row's settings or calls the row's
 * make function. A row therefore needs one of catalog and make.
 */
#include "ui/window_registry.h"

#include <stdexcept>
#include <string>

#include "ui/window_designs.h"

namespace ui {
namespace {

OpenedWindow* NewFacturasForm(const WindowPlace& place) {
  return new FacturasForm(place.data, place.messages, place.facturas);
}

// One line for each window.
constexpr RegisteredWindow kWindows[] = {
    {.design = ClientesDesign, .catalog = catalogs::ClientesSettings},
    {.design = ProductosDesign, .catalog = catalogs::ProductosSettings},
    {.design = ProveedoresDesign, .catalog = catalogs::ProveedoresSettings},
    {.design = FacturasDesign, .make = NewFacturasForm},
};

}  // namespace

// The table lasts as long as the program, so the span and the references to its rows stay valid.
std::span<const RegisteredWindow> Windows() { return kWindows; }

const RegisteredWindow& WindowNamed(std::string_view name) {
  for (const RegisteredWindow& window : kWindows) {
    if (window.name() == name) return window;
  }
  throw std::out_of_range("no window is registered as " + std::string(name));
}

OpenedWindow* NewWindow(const RegisteredWindow& window, const WindowPlace& place) {
  if (window.catalog) return new CatalogForm(window.catalog(), window.design(), place.data, place.messages);
  return window.make(place);
}

CatalogForm* NewCatalogForm(std::string_view name, store::Store& data, controls::MessageBox& messages) {
  const RegisteredWindow& window = WindowNamed(name);
  // A registered window with no settings, such as the invoices window, throws the same type as an
  // unknown name.
  if (!window.catalog) throw std::out_of_range(std::string(name) + " is no catalog");
  return new CatalogForm(window.catalog(), window.design(), data, messages);
}

}  // namespace ui
