#pragma once
// What sets one catalog window apart from the others. The behaviour itself is one
// class, CatalogWindow; a catalog is nothing but a value of these settings, registered
// with its design in ui/window_registry.cpp.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "storage/layouts.h"

namespace catalogs {

// The fields that the products' stock check compares and names.
struct StockCheckFields {
  size_t name;     // the product named in the message, trimmed
  size_t stock;    // read with ParseNumber, all of its characters
  size_t minimum;  // reported when strictly greater than the stock
};

struct CatalogSettings {
  std::string window_name;  // "frmClientes"
  std::string caption;      // "Clientes"
  // The record type: record length, fields (Text1(i) edits field i) and the name field
  // that the list shows and the file is sorted on.
  const storage::RecordLayout* layout = nullptr;
  std::string data_file;
  // "Ver la lista" first makes sure the file is there instead of creating it empty.
  bool lists_only_existing_file = false;
  // "Modificar item señalado" sorts and lists again; otherwise the list and its
  // selection stay as they were.
  bool modify_lists_again = false;
  // The delete confirmation: "Está seguro de eliminar " followed by these fields of the
  // record, each trimmed, joined by ",".
  std::vector<size_t> delete_prompt_fields;
  std::string delete_title;
  std::optional<StockCheckFields> stock_check;
};

// The three catalogs: the settings of frmClientes, frmProductos and frmProveedores.
const CatalogSettings& ClientesSettings();
const CatalogSettings& ProductosSettings();
const CatalogSettings& ProveedoresSettings();

}  // namespace catalogs
