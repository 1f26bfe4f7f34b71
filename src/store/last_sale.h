#pragma once
// The last sale of "ventas.dat", which the next invoice number follows.

#include "storage/file_system.h"
#include "storage/layouts.h"
#include "storage/status.h"

namespace store {

// The last record of the sales file (created empty when missing); a file without
// records leaves `venta` as it was given. Only that one record is read, whatever the
// file's size.
storage::Status LastSale(storage::FileSystem& fs, storage::RegistroVenta* venta);

// The same, as the undo of a sale left half done will leave the file: the file's bytes
// as its journal gives them back. Without a journal that can be read, the file as it stands.
storage::Status LastSaleBeforePendingSale(storage::FileSystem& fs, storage::RegistroVenta* venta);

}  // namespace store
