#pragma once
// What the server holds after the desks' workload (workload.h), held against what each
// desk was told. Each check gives the faults that it found, in words; none, when the
// data are whole and every desk was told the truth.

#include <string>
#include <vector>

#include "support/server_files.h"
#include "workload.h"
#include "workload_records.h"

namespace server_testing::workload {

using Faults = std::vector<std::string>;

// Every action ended as the store promises: done, refused as changed elsewhere, or
// refused as busy; and every listing kept the list's rules.
Faults CheckOutcomes(const std::vector<DeskLog>& logs);

// The invoice numbers are 1..N, each once; the sales on the server are exactly the
// sales that desks were told were recorded, each with the number it was told and its
// lines; and the stock is the stock before less what those sales take off, by the
// sale's rule (store::StockChanges).
Faults CheckSales(const testing_support::DataFiles& before, const testing_support::DataFiles& after,
                  const std::vector<DeskLog>& logs);

// No catalog write was lost or written over another desk's record: following each
// record from its first version, every write told done replaced the version that its
// desk had read, no two writes replaced the same version, and the last version of each
// is on the server, or its deletion was told done. The products' stock is left to
// CheckSales.
Faults CheckCatalog(const Catalog& catalog, const testing_support::DataFiles& before,
                    const testing_support::DataFiles& after, const std::vector<DeskLog>& logs);

// Every write refused as changed elsewhere was a real change: another desk changed,
// moved or deleted that row while the refused action was under way (by the changes
// that the server wrote down).
Faults CheckConflicts(const std::vector<DeskLog>& logs, const std::vector<Change>& changes);

// A line of figures for the test's output.
std::string Summary(const std::vector<DeskLog>& logs);

}  // namespace server_testing::workload
