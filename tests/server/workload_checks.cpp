/*
 * Compares the desks' logs with the server's data after the run and puts each disagreement into
 * words. CheckSales replays the sales told as done, in invoice order, over the starting products
 * and compares lines and stock. CheckCatalog follows each record from version to version by its
 * tags, and CheckConflicts looks for the rival change behind each refusal. The checks share no
 * state and can run in any order. They collect faults and carry on, so one cause can show up as
 * several faults.
 */
#include "workload_checks.h"

#include <algorithm>
#include <map>
#include <set>

#include "storage/numbers.h"
#include "storage/record_file.h"
#include "storage/records.h"

namespace server_testing::workload {
namespace {

using testing_support::DataFiles;
using Bytes = std::vector<uint8_t>;

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kSale:
      return "sale";
    case Kind::kList:
      return "listing";
    case Kind::kChangeClient:
      return "client change";
    case Kind::kAddClient:
      return "client addition";
    case Kind::kDeleteClient:
      return "client deletion";
    case Kind::kChangePrice:
      return "price change";
  }
  return "?";
}

// Gives, for example, "desk 3's sale d3.17", which is enough to find the action in its log.
std::string Named(const Action& action) {
  return std::string("desk ") + std::to_string(action.desk) + "'s " + KindName(action.kind) + " " + action.tag;
}

bool IsClientWrite(Kind kind) {
  return kind == Kind::kChangeClient || kind == Kind::kAddClient || kind == Kind::kDeleteClient;
}

// Returns a reference, so a missing file needs an empty value that outlives the call.
const Bytes& FileOf(const DataFiles& files, const std::string& name) {
  static const Bytes kNone;
  auto it = files.find(name);
  return it == files.end() ? kNone : it->second;
}

// Cuts the image into whole records: with a length of 100, an image of 250 bytes gives two records
// and the last 50 bytes are left out.
std::vector<Bytes> RecordsOf(const Bytes& image, size_t length) {
  std::vector<Bytes> records;
  for (size_t at = 0; at + length <= image.size(); at += length)
    records.emplace_back(image.begin() + at, image.begin() + at + length);
  return records;
}

}  // namespace

Faults CheckOutcomes(const std::vector<DeskLog>& logs) {
  Faults faults;
  for (const DeskLog& log : logs) {
    for (const Action& action : log) {
      if (action.outcome == Outcome::kUnexpected) faults.push_back(Named(action) + " failed: " + action.message);
      if (!action.listing_fault.empty()) faults.push_back(Named(action) + ": " + action.listing_fault);
      // The sequence starts above zero and rises, so a first mark of zero or less, or a second one
      // not above it, means that a mark could not be drawn.
      if (action.begin <= 0 || action.end <= action.begin) faults.push_back(Named(action) + " has no marks");
    }
  }
  return faults;
}

Faults CheckSales(const DataFiles& before, const DataFiles& after, const std::vector<DeskLog>& logs) {
  Faults faults;
  std::map<std::string, const Action*> told;  // by the number each desk was told
  for (const DeskLog& log : logs) {
    for (const Action& action : log) {
      if (action.kind != Kind::kSale || action.outcome != Outcome::kDone) continue;
      // The first desk told of a number keeps its place in the map, so the message can name both
      // claimants.
      if (!told.emplace(action.invoice, &action).second) {
        faults.push_back("invoice " + action.invoice + " was told to " + Named(*told[action.invoice]) + " and to " +
                         Named(action));
      }
    }
  }
  const std::vector<Bytes> ventas = RecordsOf(FileOf(after, "ventas.dat"), storage::VentaLayout().length);
  if (ventas.size() != told.size()) {
    faults.push_back("the desks were told of " + std::to_string(told.size()) + " sales recorded; the server holds " +
                     std::to_string(ventas.size()));
  }
  // Both grow sale by sale in the loop below: the lines that the server should hold, and the
  // products with the stock that each sale leaves.
  Bytes lines;
  Bytes products = FileOf(before, "productos.dat");
  for (size_t k = 0; k < ventas.size(); ++k) {
    // A sale's place in the file decides the number it must have: the first record is invoice 1. A
    // gap or a repeated number therefore shows up at the first record out of step.
    const std::string number = std::to_string(k + 1);
    const auto venta = storage::RecordFromBytes<storage::RegistroVenta>(ventas[k]);
    if (venta.NumFactura.Trimmed() != number) {
      faults.push_back("sale " + number + " on the server has invoice number " + venta.NumFactura.Trimmed());
      continue;
    }
    auto it = told.find(number);
    if (it == told.end()) {
      faults.push_back("invoice " + number + " (" + venta.CodigoCliente.Trimmed() + ") was told to no desk");
      continue;
    }
    const Action& sale = *it->second;
    // The whole record is compared, not just the tag, so a damaged date or payment field is found
    // as well.
    if (ventas[k] != VentaRecord(number, sale.tag)) {
      faults.push_back("invoice " + number + " on the server is " + venta.CodigoCliente.Trimmed() + ", not " +
                       Named(sale));
    }
    for (const store::SaleLine& line : sale.lines) {
      const Bytes record = LineRecord(number, line);
      lines.insert(lines.end(), record.begin(), record.end());
    }
    // The stock by the sale's rule, from the products as the sales before it left them.
    for (const store::ProductChange& change :
         store::StockChanges(products, SaleOf(number, sale.tag, sale.lines).stock)) {
      // Product numbers start at 1: number 3 is written back at twice the record length. The next
      // sale then starts from this stock. With 1000 in stock, sales of 3 and then 5 leave 992.
      const auto bytes = storage::RecordBytes(change.record);
      std::copy(bytes.begin(), bytes.end(),
                products.begin() + (change.number - 1) * static_cast<ptrdiff_t>(bytes.size()));
    }
  }
  // Compared as one run of bytes, so a missing line, an extra one or two in the wrong order all
  // count.
  if (FileOf(after, "detalleventas.dat") != lines) {
    faults.push_back("the sales' lines on the server are not the lines of the sales told recorded, in invoice order");
  }
  const size_t length = storage::ProductoLayout().length;
  const std::vector<Bytes> expected = RecordsOf(products, length);
  const std::vector<Bytes> held = RecordsOf(FileOf(after, "productos.dat"), length);
  if (held.size() != expected.size()) faults.push_back("the server holds " + std::to_string(held.size()) + " products");
  for (size_t k = 0; k < std::min(held.size(), expected.size()); ++k) {
    const auto want = storage::RecordFromBytes<storage::RegistroProducto>(expected[k]);
    const auto got = storage::RecordFromBytes<storage::RegistroProducto>(held[k]);
    // Only the stock is compared, because the replay started from the old products and knows
    // nothing of the price changes made meanwhile.
    if (got.Stock.Trimmed() != want.Stock.Trimmed()) {
      faults.push_back("product " + got.Codigo.Trimmed() + " (" + got.Detalle.Trimmed() + ") has stock " +
                       got.Stock.Trimmed() + "; the sales recorded leave " + want.Stock.Trimmed());
    }
  }
  return faults;
}

// Treats each tag as one version of a record. If d1.3 changes client i4 and d2.7 then deletes it,
// i4 has a successor and d1.3 has a deletion, so neither may be on the server. A version with
// neither must be there.
Faults CheckCatalog(const Catalog& catalog, const DataFiles& before, const DataFiles& after,
                    const std::vector<DeskLog>& logs) {
  const size_t length = catalog.layout.length;
  // Compares addresses, which works because Product() returns the same static object on each call.
  // A copy of that catalog would be checked as clients.
  const bool products = &catalog == &Product();
  // The stock is the sales' (CheckSales): the rest of a record is what its writer wrote.
  auto comparable = [&](Bytes record) {
    // The record is taken by value, so blanking the stock does not touch the caller's bytes.
    if (products) storage::AssignField(catalog.layout, record, 3, "");
    return record;
  };
  Faults faults;
  std::map<std::string, Bytes> written;                           // every version there was, by its tag
  std::map<std::string, std::vector<std::string>> after_version;  // the writes that replaced a version
  std::map<std::string, std::string> deleted_by;
  for (const Bytes& record : RecordsOf(FileOf(before, catalog.layout.file_name), length)) {
    written[TagOf(catalog, record)] = record;
  }
  for (const DeskLog& log : logs) {
    for (const Action& action : log) {
      const bool of_this_catalog = products ? action.kind == Kind::kChangePrice : IsClientWrite(action.kind);
      // Refused and busy writes are left out. If one reached the server after all, its tag is
      // unknown below and is reported.
      if (action.outcome != Outcome::kDone || !of_this_catalog) continue;
      if (action.kind == Kind::kAddClient || action.kind == Kind::kChangeClient || action.kind == Kind::kChangePrice) {
        written[action.tag] = action.written;
      }
      if (action.kind == Kind::kChangeClient || action.kind == Kind::kChangePrice) {
        after_version[action.replaced_tag].push_back(action.tag);
      }
      if (action.kind == Kind::kDeleteClient && !deleted_by.emplace(action.replaced_tag, action.tag).second) {
        faults.push_back(action.replaced_tag + " was deleted twice, by " + deleted_by[action.replaced_tag] + " and " +
                         action.tag);
      }
    }
  }
  // Needs the complete maps, hence a second pass: a desk may replace a version whose writer's log
  // comes later.
  for (const auto& [version, writes] : after_version) {
    if (!written.count(version)) faults.push_back(writes.front() + " replaced " + version + ", which no one wrote");
    // Two writes on one version mean that the second did not see the first, which is a lost
    // update.
    if (writes.size() > 1) faults.push_back(writes[0] + " and " + writes[1] + " both replaced " + version);
    if (deleted_by.count(version)) {
      faults.push_back(version + " was both replaced, by " + writes[0] + ", and deleted, by " + deleted_by[version]);
    }
  }
  std::set<std::string> held;
  for (const Bytes& record : RecordsOf(FileOf(after, catalog.layout.file_name), length)) {
    const std::string tag = TagOf(catalog, record);
    if (!held.insert(tag).second) faults.push_back(tag + " is on the server twice");
    auto it = written.find(tag);
    if (it == written.end()) {
      faults.push_back(tag + " is on the server, but no write of it was told done");
    } else if (comparable(record) != comparable(it->second)) {
      faults.push_back(tag + " on the server is not the record that was written");
    }
    if (after_version.count(tag))
      faults.push_back(tag + " is on the server, but " + after_version[tag][0] + " replaced it");
    if (deleted_by.count(tag)) faults.push_back(tag + " is on the server, but " + deleted_by[tag] + " deleted it");
  }
  // Catches a version that vanished without a trace, such as an addition told as done whose record
  // is nowhere.
  for (const auto& [tag, record] : written) {
    if (!after_version.count(tag) && !deleted_by.count(tag) && !held.count(tag)) {
      faults.push_back(tag + " was lost: no write replaced it, no deletion was told done, and it is not on the server");
    }
  }
  return faults;
}

// First ties each logged change to the action that made it, then asks of each refusal whether
// another desk's change of that row overlaps it. The logs must be ordered by desk number, since
// the number serves as the index.
Faults CheckConflicts(const std::vector<DeskLog>& logs, const std::vector<Change>& changes) {
  Faults faults;
  // The action during which each change was made: a desk changes rows only in its actions.
  std::vector<std::pair<const Change*, const Action*>> made;
  for (const Change& change : changes) {
    const Action* by = nullptr;
    if (change.desk >= 0 && change.desk < static_cast<int>(logs.size())) {
      const DeskLog& log = logs[static_cast<size_t>(change.desk)];
      // A desk's actions begin at rising marks, so a binary search works. With beginnings at 10,
      // 20 and 30, mark 25 finds the one at 30, and the action before it, begun at 20, is the
      // candidate. It made the change if its end lies beyond 25.
      auto it = std::upper_bound(log.begin(), log.end(), change.mark,
                                 [](int64_t mark, const Action& action) { return mark < action.begin; });
      if (it != log.begin() && std::prev(it)->end > change.mark) by = &*std::prev(it);
    }
    if (!by) {
      faults.push_back("a change of row " + std::to_string(change.row) + " of " + change.table + " by desk " +
                       std::to_string(change.desk) + " lies outside its actions");
      continue;
    }
    made.emplace_back(&change, by);
  }
  for (const DeskLog& log : logs) {
    for (const Action& refused : log) {
      if (refused.outcome != Outcome::kConflict) continue;
      const std::string table = refused.kind == Kind::kChangePrice ? "productos" : "clientes";
      const bool real = std::any_of(made.begin(), made.end(), [&](const auto& change_by) {
        const auto& [change, by] = change_by;
        // Whole actions are compared, not the change's mark, because the trigger draws its mark
        // before the change is committed. If the other action ran from 10 to 20 with its change at
        // 15, a refusal from 18 to 25 is still accounted for.
        return change->table == table && change->row == refused.row && change->desk != refused.desk &&
               by->end > refused.begin && by->begin < refused.end;
      });
      if (!real) {
        faults.push_back(Named(refused) + " was refused as changed elsewhere, but no other desk changed row " +
                         std::to_string(refused.row) + " of " + table + " while it was under way");
      }
    }
  }
  return faults;
}

std::string Summary(const std::vector<DeskLog>& logs) {
  std::map<std::string, std::map<Outcome, int>> counts;
  int renumbered = 0;
  for (const DeskLog& log : logs) {
    for (const Action& action : log) {
      // A kind that never came up gets no entry and so no part in the line. Actions that found no
      // record, or that failed, are counted but not printed.
      ++counts[KindName(action.kind)][action.outcome];
      renumbered += action.renumbered;
    }
  }
  std::string summary = std::to_string(renumbered) + " sales took another number than the one shown";
  for (const auto& [kind, by_outcome] : counts) {
    auto at = [&](Outcome outcome) {
      auto it = by_outcome.find(outcome);
      return std::to_string(it == by_outcome.end() ? 0 : it->second);
    };
    summary += "; " + kind + ": " + at(Outcome::kDone) + " done, " + at(Outcome::kConflict) +
               " refused as changed elsewhere, " + at(Outcome::kBusy) + " busy";
  }
  return summary;
}

}  // namespace server_testing::workload
