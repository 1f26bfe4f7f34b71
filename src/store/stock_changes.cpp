/*
 * Works on an image of the products file without writing to it. Records are indexed by trimmed
 * name, and each line's quantity is taken from working copies of the records that match. A line
 * whose product matches no record changes nothing.
 */
#include "store/stock_changes.h"

#include <map>
#include <unordered_map>

#include "storage/records.h"

namespace store {

using storage::RegistroProducto;

std::vector<ProductChange> StockChanges(std::span<const uint8_t> products, std::span<const SaleLine> lines) {
  int32_t count = 0;
  // A file past the largest count has been refused by the reading before this.
  (void)storage::CountFor(storage::ProductoLayout().file_name, static_cast<int64_t>(products.size()),
                          sizeof(RegistroProducto), &count);
  auto record_at = [&](int32_t n) {
    return storage::RecordFromBytes<RegistroProducto>(storage::RecordOfImage(products, n, sizeof(RegistroProducto)));
  };
  std::unordered_multimap<std::string, int32_t> records_named;
  for (int32_t n = 1; n <= count; ++n) records_named.emplace(record_at(n).Detalle.Trimmed(), n);

  // Ordered by record number, which gives the result its order.
  std::map<int32_t, RegistroProducto> changed;
  for (const SaleLine& line : lines) {
    const double quantity = storage::ParseNumber(line.quantity);
    auto [first, last] = records_named.equal_range(storage::Trim(line.product));
    for (auto it = first; it != last; ++it) {
      // Only the first line to reach a record reads it from the image; later ones go on from the
      // reduced copy: a stock of 10 less 3, then less 4, ends at 3.
      auto [entry, added] = changed.try_emplace(it->second);
      if (added) entry->second = record_at(it->second);
      auto& stock = entry->second.Stock;
      stock.Assign(storage::FormatNumber(storage::LimitToFinite(storage::ParseNumber(stock.Text()) - quantity)));
    }
  }
  std::vector<ProductChange> result;
  result.reserve(changed.size());
  for (const auto& [number, record] : changed) result.push_back({number, record});
  return result;
}

}  // namespace store
