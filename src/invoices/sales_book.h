#pragma once
// The sales as one reading of the store found them: every sale with its lines, the
// clients whose codes the sales name, and the products whose names the lines name. The
// invoices window lists, searches, prices and exports from it; it is read whole at once
// (store::Store::ReadTogether), so that what the window shows belongs to one moment.

#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "invoices/dates.h"
#include "storage/layouts.h"
#include "store/store.h"

namespace invoices {

// What the book is read from, in this order.
const std::vector<const storage::RecordLayout*>& BookLayouts();

class SalesBook {
 public:
  // The records of BookLayouts(), in its order; a file that was not read is no records.
  explicit SalesBook(std::vector<store::Records> read);

  // Sales and lines counted from 0 in file order: the last sale is the newest.
  int32_t sales() const { return sales_; }
  int32_t lines() const { return lines_; }
  const storage::RegistroVenta& Sale(int32_t k) const { return venta_[static_cast<size_t>(k)]; }
  const storage::RegistroDetalleVenta& Line(int32_t k) const { return detalle_[static_cast<size_t>(k)]; }
  const std::vector<storage::RegistroProducto>& products() const { return producto_; }

  // The surname of the first client whose code the sale holds, or the code where no
  // client has it; nothing for a sale that names no client (a blank code). Trimmed.
  std::string ClientText(int32_t sale) const;
  // The client's code as the sale holds it, trimmed.
  std::string ClientCode(int32_t sale) const;
  // The day (DayNumber) of the sale's date, where its text reads as a date.
  std::optional<int32_t> SaleDay(int32_t sale) const {
    const int32_t day = day_[static_cast<size_t>(sale)];
    return day == kNoDay ? std::nullopt : std::optional<int32_t>(day);
  }
  // The lines that carry the sale's invoice number, in file order.
  std::vector<int32_t> LinesOf(int32_t sale) const;
  // How many sales carry this sale's invoice number (more than one where a number was
  // given twice; their lines cannot be told apart).
  int32_t SalesNumbered(int32_t sale) const;

  // The sales that a search finds, newest first, as the user types it: those whose
  // invoice number begins with the text, whose date begins with it or is the date that
  // it reads as, or whose client (surname, or code where no client has it) holds it
  // anywhere, without regard to case or accents. An empty text finds every sale.
  std::vector<int32_t> Find(std::string_view query) const;

  // The unit price that the sales window would give the line from the products as they
  // are now: the Precio of the last product whose trimmed name, cut as the line keeps
  // it, is the line's product text. Empty when no product matches (a line of no known
  // product kept the price it had, none after a refresh); nothing when several do whose
  // prices differ, since the line cannot tell which was sold.
  std::optional<std::string> UnitPrice(int32_t line) const;

 private:
  static constexpr int32_t kNoDay = INT32_MIN;

  int32_t sales_ = 0;
  int32_t lines_ = 0;
  std::vector<storage::RegistroVenta> venta_;
  std::vector<storage::RegistroDetalleVenta> detalle_;
  std::vector<storage::RegistroCliente> cliente_;
  std::vector<storage::RegistroProducto> producto_;
  // For each sale, the client whose code it holds (-1: none), and its day (kNoDay: a
  // date that does not read as one).
  std::vector<int32_t> client_of_;
  std::vector<int32_t> day_;
  // Each client's surname without case or accents, for the search.
  std::vector<std::string> folded_surname_;
  // The price of the products by the name a line keeps of them.
  struct Price {
    std::string text;
    bool ambiguous = false;
  };
  std::unordered_map<std::string, Price> price_of_;
};

// The text of a stored field without case or accents, as the search compares it
// (Windows-1252 bytes in, the same out).
std::string Folded(std::span<const uint8_t> bytes);

}  // namespace invoices
