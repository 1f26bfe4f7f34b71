#pragma once
// The products running out of date: those whose Vencimiento is past or falls within a
// number of days from today, soonest first. A Vencimiento is free text; one that does
// not read as a date is listed apart as it was typed, so that no product that may be
// out of date is left out unseen. A blank one is no date at all (a collar, a bag of
// food) and is not listed.

#include <cstdint>
#include <string>
#include <vector>

#include "invoices/dates.h"
#include "storage/layouts.h"

namespace invoices {

struct ExpiringProduct {
  std::string vencimiento;  // as typed, trimmed
  std::string detalle;      // trimmed
  std::string codigo;       // trimmed
  std::string stock;        // as kept, trimmed
  int64_t days = 0;         // from today to the date: negative when past
};

struct Expiry {
  Date today;
  Date until;  // the last day that counts
  int32_t days = 0;
  std::vector<ExpiringProduct> due;         // soonest first, equal dates in file order
  std::vector<ExpiringProduct> unreadable;  // in file order
  int32_t past = 0;                         // those of `due` already out of date
};

// The most days ahead that a list may look, about ten years.
inline constexpr int32_t kMostExpiryDays = 3660;

Expiry ExpiringProducts(const std::vector<storage::RegistroProducto>& products, const Date& today, int32_t days);

// When a product goes out of date, from today: "hace 3 días", "hoy", "en 5 días".
std::string DaysText(int64_t days);

}  // namespace invoices
