#include "invoices/expiry.h"

#include <algorithm>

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
    if (entry.days > days) continue;
    if (entry.days < 0) ++expiry.past;
    expiry.due.push_back(std::move(entry));
  }
  std::stable_sort(expiry.due.begin(), expiry.due.end(),
                   [](const ExpiringProduct& a, const ExpiringProduct& b) { return a.days < b.days; });
  return expiry;
}

std::string DaysText(int64_t days) {
  if (days == 0) return "hoy";
  const int64_t count = days < 0 ? -days : days;
  return (days < 0 ? "hace " : "en ") + std::to_string(count) + (count == 1 ? " día" : " días");
}

}  // namespace invoices
