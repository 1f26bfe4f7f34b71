#pragma once
// The windows that the sales window's buttons open, each registered once, here: a
// catalog as its settings (catalogs/catalog_settings.h) and its design, one CatalogForm
// for all of them; any other window as its design and the class that builds it. The
// opener (form_opener.h), the catalog forms and the tests read this list and nothing else.

#include <span>
#include <string_view>

#include "catalogs/catalog_settings.h"
#include "controls/controls.h"
#include "store/store.h"
#include "ui/catalog_form.h"
#include "ui/facturas_form.h"
#include "ui/window_builder.h"
#include "ui/window_design.h"

namespace ui {

// What a window of the list is built with.
struct WindowPlace {
  store::Store& data;
  controls::MessageBox& messages;
  const FacturasPlace& facturas;  // the invoices window's folder, date and printer
};

struct RegisteredWindow {
  const WindowDesign& (*design)();  // its name is the design's: "frmClientes"
  // A catalog: the settings of its CatalogForm. nullptr for a window of its own class.
  const catalogs::CatalogSettings& (*catalog)() = nullptr;
  // A window of its own class: builds it. nullptr for a catalog.
  OpenedWindow* (*make)(const WindowPlace& place) = nullptr;

  std::string_view name() const { return design().name; }
};

// Every window, in the order of the sales window's buttons.
std::span<const RegisteredWindow> Windows();
// The window of that name; std::out_of_range for a name that is not registered.
const RegisteredWindow& WindowNamed(std::string_view name);
// The window built, not yet loaded nor shown.
OpenedWindow* NewWindow(const RegisteredWindow& window, const WindowPlace& place);
// A catalog's window by its name (as in CatalogSettings::window_name); std::out_of_range
// for a name that is no registered catalog.
CatalogForm* NewCatalogForm(std::string_view name, store::Store& data, controls::MessageBox& messages);

}  // namespace ui
