/*
 * Sorts the products by how far their Vencimiento lies from today, counted as a difference of day
 * numbers, into a due list and a list of dates that cannot be read.
 */
#include "invoices/expiry.h"

#include <algorithm>

#include "messages/invoice_texts.h"

namespace invoices {

Expiry ExpiringProducts(const std::vector<storage::RegistroProducto>& products, const Date& today, int32_t days) {
  Expiry expiry;
  expiry.today = today;
  expiry.days = days;
  const int64_t first = DayNumber(today);
  expiry.until = DateOfDay(first + days);
  for (const storage::RegistroProducto& producto : products) {
    ExpiringProduct entry{producto.Vencimiento.Trimmed(), producto.Detalle.Trimmed(), producto.Codigo.Trimmed(),
                          producto.Stock.Trimmed(), 0};
    if (entry.vencimiento.empty()) continue;
    const std::optional<Date> date = ReadDate(entry.vencimiento);
    if (!date) {
      expiry.unreadable.push_back(std::move(entry));
      continue;
    }
    entry.days = DayNumber(*date) - first;
    // The last day counts: with days at 30, a product 30 days off stays and one 31 days off is
    // dropped. There is no lower limit, so past dates stay however old.
    if (entry.days > days) continue;
    if (entry.days < 0) ++expiry.past;
    expiry.due.push_back(std::move(entry));
  }
  std::stable_sort(expiry.due.begin(), expiry.due.end(),
                   [](const ExpiringProduct& a, const ExpiringProduct& b) { return a.days < b.days; });
  return expiry;
}

std::string DaysText(int64_t days) { return messages::DaysText(days); }

}  // namespace invoices
