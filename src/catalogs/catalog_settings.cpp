/*
 * Builds the three settings values that turn the one CatalogWindow class into the clients,
 * products and suppliers windows. Each is a function-local static, made at the first call and
 * shared by later ones, so the returned references stay valid until the program ends. Fields are
 * found by name in the layout, so the indexes follow it if its fields move. The initializers must
 * keep the order in which CatalogSettings declares its members.
 */
#include "catalogs/catalog_settings.h"

#include "messages/catalog_texts.h"

namespace catalogs {

using storage::FieldIndex;

// The order of the prompt fields is the order on screen: Apellido "Rojas" and Nombre "Ana" are
// asked about as "Rojas,Ana".
const CatalogSettings& ClientesSettings() {
  static const CatalogSettings settings{
      .window_name = "frmClientes",
      .caption = "Clientes",
      .layout = &storage::ClienteLayout(),
      .data_file = storage::ClienteLayout().file_name,
      .lists_only_existing_file = true,
      .modify_lists_again = true,
      .delete_prompt_fields = {FieldIndex(storage::ClienteLayout(), "Apellido"),
                               FieldIndex(storage::ClienteLayout(), "Nombre")},
      .delete_title = messages::kDeleteClienteTitle,
      .stock_check = std::nullopt,
  };
  return settings;
}

// The one catalog with a stock check: a minimum of 5 against a stock of 3 is reported, 5 against 5
// is not. A listing here does not ask first whether the file exists.
const CatalogSettings& ProductosSettings() {
  static const CatalogSettings settings{
      .window_name = "frmProductos",
      .caption = "Productos",
      .layout = &storage::ProductoLayout(),
      .data_file = storage::ProductoLayout().file_name,
      .lists_only_existing_file = false,
      .modify_lists_again = false,
      .delete_prompt_fields = {FieldIndex(storage::ProductoLayout(), "Detalle")},
      .delete_title = messages::kDeleteProductoTitle,
      .stock_check = StockCheckFields{.name = FieldIndex(storage::ProductoLayout(), "Detalle"),
                                      .stock = FieldIndex(storage::ProductoLayout(), "Stock"),
                                      .minimum = FieldIndex(storage::ProductoLayout(), "StockMinimo")},
  };
  return settings;
}

// Like the clients, a missing file is reported instead of listed, but a modified record keeps its
// old list entry until the next listing.
const CatalogSettings& ProveedoresSettings() {
  static const CatalogSettings settings{
      .window_name = "frmProveedores",
      .caption = "Proveedores",
      .layout = &storage::ProveedorLayout(),
      .data_file = storage::ProveedorLayout().file_name,
      .lists_only_existing_file = true,
      .modify_lists_again = false,
      .delete_prompt_fields = {FieldIndex(storage::ProveedorLayout(), "ApellidoCompania")},
      .delete_title = messages::kDeleteProveedorTitle,
      .stock_check = std::nullopt,
  };
  return settings;
}

}  // namespace catalogs
