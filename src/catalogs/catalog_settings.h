#pragma once
// What sets one catalog window apart from the other two. The behaviour itself is one
// class, CatalogWindow; a catalog is nothing but a value of these settings.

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

// The texts the catalog windows show.
inline constexpr const char* kMissingFileMessage = "Error al abrir la base de datos";
inline constexpr const char* kDeletePromptStart = "Está seguro de eliminar ";
inline constexpr const char* kNothingToModify = "Para modificar un elemento, primero selecciónelo.";
inline constexpr const char* kNothingToDelete = "Para eliminar un elemento, primero selecciónelo.";
inline constexpr const char* kStockTitle = "Comprobando stock...";
inline constexpr const char* kStockDone = "Comprobación finalizada.";
inline constexpr const char* kUnsortedListing = "La lista muestra el archivo en su orden actual, sin ordenar.";
// A data file replaced by its rewritten copy, where the disk then failed to make the
// replacement safe: the change is made, and the window shows it.
inline constexpr const char* kSortedButNotSafe =
    "La lista se ordenó, pero el disco informó un error al asegurar el cambio.";
inline constexpr const char* kDeletedButNotSafe =
    "El registro se dio de baja, pero el disco informó un error al asegurar el cambio.";
inline constexpr const char* kRewrittenButNotSafe =
    "El archivo se reescribió con los mismos registros, pero el disco informó un error al asegurar el cambio.";

}  // namespace catalogs
