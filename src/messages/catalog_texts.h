#pragma once
// The texts that the catalog windows (catalogs/catalog_window.h) show, each written once.

#include <string>

namespace messages {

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
// What the user does where the list may no longer show the file as it is.
inline constexpr const char* kSeeTheListAgain = "Vea la lista otra vez.";

// The leads of the failures, what could not be done.
inline constexpr const char* kListNotShown = "No se pudo mostrar la lista.";
inline constexpr const char* kRecordNotRead = "No se pudo leer el registro señalado.";
inline constexpr const char* kRecordNotAdded = "No se pudo dar de alta el registro.";
inline constexpr const char* kAddedListNotUpdated = "El registro se dio de alta, pero no se pudo actualizar la lista.";
inline constexpr const char* kRecordNotModified = "No se pudo modificar el registro.";
inline constexpr const char* kModifiedListNotUpdated = "El registro se modificó, pero no se pudo actualizar la lista.";
inline constexpr const char* kRecordNotDeleted = "No se pudo dar de baja el registro.";
inline constexpr const char* kFileNotRewritten = "No se pudo reescribir el archivo.";
inline constexpr const char* kDeletedListNotUpdated =
    "El registro se dio de baja, pero no se pudo actualizar la lista.";
inline constexpr const char* kListNotUpdated = "No se pudo actualizar la lista.";
inline constexpr const char* kStockNotChecked = "No se pudo comprobar el stock.";

// The titles of the delete confirmations, one for each catalog (CatalogSettings::delete_title).
inline constexpr const char* kDeleteClienteTitle = "Confirmación para eliminar cliente";
inline constexpr const char* kDeleteProductoTitle = "Confirmación para eliminar producto";
inline constexpr const char* kDeleteProveedorTitle = "Confirmación para eliminar proveedor";

// A product whose stock is below its minimum, by its name (trimmed).
inline std::string StockBelowMinimumText(const std::string& product) {
  return "El stock de " + product + " es menor que el stock mínimo";
}

}  // namespace messages
