#include "catalogs/catalog_settings.h"

namespace catalogs {

const CatalogSettings& ClientesSettings() {
  static const CatalogSettings settings{
      .window_name = "frmClientes",
      .caption = "Clientes",
      .layout = &storage::ClienteLayout(),
      .data_file = storage::ClienteLayout().file_name,
      .lists_only_existing_file = true,
      .modify_lists_again = true,
      .delete_prompt_fields = {2, 1},  // Apellido, Nombre
      .delete_title = "Confirmación para eliminar cliente",
      .stock_check = std::nullopt,
  };
  return settings;
}

const CatalogSettings& ProductosSettings() {
  static const CatalogSettings settings{
      .window_name = "frmProductos",
      .caption = "Productos",
      .layout = &storage::ProductoLayout(),
      .data_file = storage::ProductoLayout().file_name,
      .lists_only_existing_file = false,
      .modify_lists_again = false,
      .delete_prompt_fields = {1},  // Detalle
      .delete_title = "Confirmación para eliminar producto",
      .stock_check = StockCheckFields{.name = 1, .stock = 3, .minimum = 4},  // Detalle, Stock, StockMinimo
  };
  return settings;
}

const CatalogSettings& ProveedoresSettings() {
  static const CatalogSettings settings{
      .window_name = "frmProveedores",
      .caption = "Proveedores",
      .layout = &storage::ProveedorLayout(),
      .data_file = storage::ProveedorLayout().file_name,
      .lists_only_existing_file = true,
      .modify_lists_again = false,
      .delete_prompt_fields = {2},  // ApellidoCompania
      .delete_title = "Confirmación para eliminar proveedor",
      .stock_check = std::nullopt,
  };
  return settings;
}

}  // namespace catalogs
