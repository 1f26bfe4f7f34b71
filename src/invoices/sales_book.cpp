/*
 * Turns the raw bytes of four data files into typed records and answers the invoices window's
 * questions from them. The constructor does the joining once: it ties each sale to a client and a
 * day, folds the surnames and keys the prices by product name. The const methods then read those
 * results or scan the records, so the book never changes after it is built. Joins compare whole
 * fixed-width fields byte for byte, padding included, while the search compares trimmed text,
 * folded for clients.
 */
#include "invoices/sales_book.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "storage/cp1252.h"
#include "storage/numbers.h"
#include "storage/text.h"

namespace invoices {
namespace {

// Record must be plain bytes laid out exactly as in the file, since the image is copied straight
// over the vector. The resize makes the image count * sizeof(Record) bytes long: with 50-byte
// records, a count of 3 and 120 bytes read, 30 spaces are added.
template <typename Record>
std::vector<Record> RecordsOf(store::Records& read) {
  // A half record at the end reads padded with spaces, as in a file.
  read.image.resize(static_cast<size_t>(read.count) * sizeof(Record), ' ');
  std::vector<Record> records(static_cast<size_t>(read.count));
  // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
  if (!records.empty()) std::memcpy(records.data(), read.image.data(), read.image.size());
  read.image = {};
  return records;
}

// The whole field with its padding, as a view into the record: it holds only while that record
// stays where it is.
template <size_t W>
std::string_view Bytes(const storage::FixedText<W>& field) {
  return {reinterpret_cast<const char*>(field.bytes().data()), W};
}

// The bytes without the spaces around them.
std::string_view TrimmedBytes(std::string_view bytes) {
  // Only spaces count as padding. For "  0012 " the first kept byte is 2 and the last is 5, so 4
  // bytes are returned.
  const size_t first = bytes.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return bytes.substr(first, bytes.find_last_not_of(' ') - first + 1);
}

// Case and accents away, byte by byte in Windows-1252.
const std::array<uint8_t, 256>& FoldTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    // Each byte starts as itself, so digits, signs and letters without a mapping pass through the
    // fold unchanged.
    for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
    for (int b = 'A'; b <= 'Z'; ++b) t[static_cast<size_t>(b)] = static_cast<uint8_t>(b - 'A' + 'a');
    // The index goes through uint8_t because char may be signed, and an accented byte would then
    // be a negative index.
    const auto map = [&](const char* from, char to) {
      for (const char* p = from; *p; ++p) t[static_cast<uint8_t>(*p)] = static_cast<uint8_t>(to);
    };
    // Windows-1252 bytes, written as escapes to stay plain ASCII here.
    map("\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", 'a');
    map("\xC7\xE7", 'c');
    map("\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'e');
    map("\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'i');
    map("\xD1\xF1", 'n');
    map("\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", 'o');
    map("\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'u');
    map("\xDD\xFD\xFF\x9F", 'y');
    map("\x8A\x9A", 's');
    map("\x8E\x9E", 'z');
    return t;
  }();
  return table;
}

std::string FoldedView(std::string_view bytes) {
  return Folded({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The name that a sale line keeps of a product: its trimmed name, cut or filled to the
// line's field, as the sales window stores the product text it was given.
std::string LineName(const storage::RegistroProducto& producto) {
  // The width has to equal that of a line's Producto, because UnitPrice looks up that whole field
  // as the key. "Yerba mate 1kg" and "Yerba mate 500g" both become "Yerba mate".
  storage::FixedText<10> name;
  storage::StoreFixed(producto.Detalle.Trimmed(), name.bytes());
  return std::string(Bytes(name));
}

}  // namespace

std::string Folded(std::span<const uint8_t> bytes) {
  const std::array<uint8_t, 256>& fold = FoldTable();
  std::string out(bytes.size(), '\0');
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<char>(fold[bytes[i]]);
  return out;
}

// The constructor takes these files by position, read[0] to read[3], so a change of order here
// needs the same change there.
const std::vector<const storage::RecordLayout*>& BookLayouts() {
  static const std::vector<const storage::RecordLayout*> layouts = {
      &storage::VentaLayout(), &storage::DetalleVentaLayout(), &storage::ClienteLayout(), &storage::ProductoLayout()};
  return layouts;
}

SalesBook::SalesBook(std::vector<store::Records> read) {
  // Gives each of the four positions an entry, even when the caller passed fewer.
  read.resize(BookLayouts().size());
  venta_ = RecordsOf<storage::RegistroVenta>(read[0]);
  detalle_ = RecordsOf<storage::RegistroDetalleVenta>(read[1]);
  cliente_ = RecordsOf<storage::RegistroCliente>(read[2]);
  producto_ = RecordsOf<storage::RegistroProducto>(read[3]);
  sales_ = static_cast<int32_t>(venta_.size());
  lines_ = static_cast<int32_t>(detalle_.size());

  // The first client of each code; a blank code names no client.
  std::unordered_map<std::string_view, int32_t> client_of_code;
  // The keys are views into cliente_, which must not change while this map is in use.
  client_of_code.reserve(cliente_.size());
  folded_surname_.reserve(cliente_.size());
  for (size_t k = 0; k < cliente_.size(); ++k) {
    // emplace leaves an existing entry alone, so of clients 0 and 4 with the same code, 0 is kept.
    // The surname is pushed for every client, keeping folded_surname_ in step with cliente_.
    client_of_code.emplace(Bytes(cliente_[k].Codigo), static_cast<int32_t>(k));
    folded_surname_.push_back(FoldedView(TrimmedBytes(Bytes(cliente_[k].Apellido))));
  }
  client_of_.resize(venta_.size(), -1);
  day_.resize(venta_.size(), kNoDay);
  for (size_t k = 0; k < venta_.size(); ++k) {
    const std::string_view code = Bytes(venta_[k].CodigoCliente);
    // Without this test a sale with a blank code would be given to a client whose own code is
    // blank.
    if (!TrimmedBytes(code).empty()) {
      const auto found = client_of_code.find(code);
      if (found != client_of_code.end()) client_of_[k] = found->second;
    }
    if (const std::optional<Date> date = ReadDate(Bytes(venta_[k].Fecha))) {
      day_[k] = static_cast<int32_t>(DayNumber(*date));
    }
  }

  // The last product of each kept name gives the price; names that differ only past
  // what the line keeps stand for one product only while their prices agree.
  for (const storage::RegistroProducto& producto : producto_) {
    const std::string precio = producto.Precio.Text();
    auto [entry, added] = price_of_.try_emplace(LineName(producto), Price{precio, false});
    if (!added) {
      // Prices are compared as numbers, so different spellings of one number agree. Each is
      // compared with the product before it, and the mark is never taken back: 10, 12, 12 stays
      // ambiguous although the last two agree.
      if (storage::ParseNumber(entry->second.text) != storage::ParseNumber(precio)) entry->second.ambiguous = true;
      entry->second.text = precio;
    }
  }
}

// A client that was found gives its surname even when that is blank; the code stands in only when
// no client was found.
std::string SalesBook::ClientText(int32_t sale) const {
  const int32_t client = client_of_[static_cast<size_t>(sale)];
  if (client >= 0) return cliente_[static_cast<size_t>(client)].Apellido.Trimmed();
  return ClientCode(sale);
}

std::string SalesBook::ClientCode(int32_t sale) const { return Sale(sale).CodigoCliente.Trimmed(); }

// Reads through all the lines on each call, so a caller that needs the lines of many sales does
// better to group them in one pass, as SalesCsv does.
std::vector<int32_t> SalesBook::LinesOf(int32_t sale) const {
  const std::string_view number = Bytes(Sale(sale).NumFactura);
  std::vector<int32_t> lines;
  for (int32_t k = 0; k < lines_; ++k) {
    if (Bytes(detalle_[static_cast<size_t>(k)].NumFactura) == number) lines.push_back(k);
  }
  return lines;
}

// The sale counts itself, so the result is at least 1.
int32_t SalesBook::SalesNumbered(int32_t sale) const {
  const std::string_view number = Bytes(Sale(sale).NumFactura);
  return static_cast<int32_t>(std::count_if(
      venta_.begin(), venta_.end(), [&](const storage::RegistroVenta& v) { return Bytes(v.NumFactura) == number; }));
}

std::optional<std::string> SalesBook::UnitPrice(int32_t line) const {
  const auto found = price_of_.find(std::string(Bytes(Line(line).Producto)));
  // The empty string (no such product) and nullopt (prices that differ) are separate answers, and
  // callers must keep them apart.
  if (found == price_of_.end()) return std::string();
  if (found->second.ambiguous) return std::nullopt;
  return found->second.text;
}

std::vector<int32_t> SalesBook::Find(std::string_view query) const {
  std::vector<int32_t> found;
  // The text as the files hold it (the boxes take only what the files can hold).
  std::string typed(query.size(), ' ');
  // The buffer has as many bytes as the UTF-8 query, which is enough because Windows-1252 uses one
  // byte for each character. "Pérez" takes 6 bytes typed and 5 stored, and the space left over is
  // trimmed next.
  storage::StoreFixed(query, {reinterpret_cast<uint8_t*>(typed.data()), typed.size()});
  const std::string_view text = TrimmedBytes(typed);
  if (text.empty()) {
    found.resize(static_cast<size_t>(sales_));
    // With 3 sales this gives 2, 1, 0, the same newest-first order as the loop below.
    for (int32_t r = 0; r < sales_; ++r) found[static_cast<size_t>(r)] = sales_ - 1 - r;
    return found;
  }
  const std::string folded = FoldedView(text);
  // Each surname is searched once here, so that the loop over the sales only looks up its client's
  // answer.
  std::vector<char> client_found(cliente_.size());
  for (size_t k = 0; k < cliente_.size(); ++k) {
    client_found[k] = folded_surname_[k].find(folded) != std::string::npos;
  }
  const std::optional<Date> as_date = ReadDate(text);
  const int32_t day = as_date ? static_cast<int32_t>(DayNumber(*as_date)) : kNoDay;
  for (int32_t k = sales_ - 1; k >= 0; --k) {
    const storage::RegistroVenta& venta = venta_[static_cast<size_t>(k)];
    const int32_t client = client_of_[static_cast<size_t>(k)];
    // The kNoDay test matters: a query that is no date would otherwise equal the day of every sale
    // whose date cannot be read. Number and date must begin with the exact text, while the client
    // may hold the folded text anywhere. A sale with a known client is searched by surname only,
    // not by code.
    const bool matches = StartsWith(TrimmedBytes(Bytes(venta.NumFactura)), text) ||
                         StartsWith(TrimmedBytes(Bytes(venta.Fecha)), text) ||
                         (day != kNoDay && day_[static_cast<size_t>(k)] == day) ||
                         (client >= 0 ? client_found[static_cast<size_t>(client)] != 0
                                      : FoldedView(Bytes(venta.CodigoCliente)).find(folded) != std::string::npos);
    if (matches) found.push_back(k);
  }
  return found;
}

}  // namespace invoices
