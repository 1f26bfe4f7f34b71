#pragma once
// Writes one sale to its three files as a whole: the sale record appended to
// "ventas.dat", its lines appended to "detalleventas.dat", the stock of its products
// rewritten in "productos.dat". A rollback journal on disk covers the time between the
// first change and the last, so the sale is either in all three files or in none,
// even when the program is stopped half way.

#include "storage/file_system.h"
#include "store/sale.h"

namespace store {

// The journal of a sale (storage/rollback_journal.h), in the working folder: the one
// journal of the program.
inline constexpr const char* kJournalFile = "ventas.jnl";

// The folder must have passed its gate (folder_gate.h): a sale left half done is undone
// first, so that this sale's before-images and stock are taken from the files without
// it. A journal still on disk is refused, untouched, rather than written over.
SaleResult RecordSale(storage::FileSystem& fs, const SaleWrite& sale);

}  // namespace store
