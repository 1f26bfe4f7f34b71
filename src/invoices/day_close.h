#pragma once
// The close of a day: the sales of one date, the first and the last invoice number, and
// the takings of each payment method, added as the sales window adds its subtotals
// (each amount read with ParseNumber, each sum shown with FormatNumber and read back
// from that text for the total), so that the till is counted against what the sales
// window showed.

#include <cstdint>
#include <string>
#include <vector>

#include "invoices/dates.h"
#include "invoices/sales_book.h"

namespace invoices {

struct MethodTakings {
  std::string method;  // as the sales keep it, trimmed; empty for sales without one
  int32_t sales = 0;
  std::string total;  // FormatNumber of the sum
};

struct DayClose {
  Date date;
  int32_t sales = 0;
  // As kept, trimmed, in file order: the first and the last sale of the day.
  std::string first_invoice;
  std::string last_invoice;
  // "Efectivo", "Tarjeta" and "Débito" always, in the sales window's order, then any
  // other method the day's sales hold, in the order they came.
  std::vector<MethodTakings> methods;
  std::string total;
  // The day's sales whose total is not a number as a whole ("12,50", "abc"): what each
  // counts as, so that nothing is added unseen. "Factura 7: «12,50» cuenta como 12".
  std::vector<std::string> odd_totals;
  // Sales of any day whose date cannot be read as one: they are in no day's close.
  int32_t unreadable_dates = 0;
  std::vector<std::string> unreadable_invoices;  // their invoice numbers, the first few
};

DayClose CloseOfDay(const SalesBook& book, const Date& date);

// The payment method as the window and the paper name it.
std::string MethodName(const std::string& method);

// The sentences that go with a close, if any: odd totals and unreadable dates.
std::vector<std::string> CloseNotes(const DayClose& close);

// How many invoice numbers a note names before it says "...".
inline constexpr size_t kNamedInNotes = 10;
// The end of a note that names the first of `count` invoices: "2, 3, 4." or "2, 3, 4...".
std::string NamedInvoices(const std::vector<std::string>& invoices, int32_t count);

}  // namespace invoices
