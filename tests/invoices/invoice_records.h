/*
 * Lets a test write sales, their lines, clients and products as plain strings and read them back
 * the way the window does. Each builder fills one record layout, field after field in the layout's
 * order. RecordsOf joins such records into one image with its count, and Book hands four of these
 * sets to a SalesBook, with no store involved.
 */
#pragma once
// The records of the invoices window's tests, built field by field as the program stores
// them, and a SalesBook made of them as one reading of the store would give it.

#include <cstdint>
#include <string>
#include <vector>

#include "invoices/sales_book.h"
#include "support/record_builder.h"

namespace invoices_testing {

using Bytes = std::vector<uint8_t>;

inline Bytes Venta(const std::string& numero, const std::string& fecha, const std::string& cliente,
                   const std::string& forma_pago, const std::string& total) {
  return testing_support::Record(storage::VentaLayout(), {numero, fecha, cliente, forma_pago, total});
}
inline Bytes Linea(const std::string& numero, const std::string& producto, const std::string& cantidad) {
  return testing_support::Record(storage::DetalleVentaLayout(), {numero, producto, cantidad});
}
inline Bytes Cliente(const std::string& codigo, const std::string& apellido) {
  return testing_support::Record(storage::ClienteLayout(), {codigo, "", apellido, "", "", ""});
}
// The defaults give stock and no expiry date, for tests that look only at name and price.
inline Bytes Producto(const std::string& codigo, const std::string& detalle, const std::string& precio,
                      const std::string& stock = "10", const std::string& vencimiento = "") {
  return testing_support::Record(storage::ProductoLayout(), {codigo, detalle, precio, stock, "1", vencimiento, ""});
}

inline store::Records RecordsOf(const std::vector<Bytes>& records) {
  store::Records read;
  read.image = testing_support::Join(records);
  read.count = static_cast<int32_t>(records.size());
  return read;
}

inline invoices::SalesBook Book(const std::vector<Bytes>& ventas, const std::vector<Bytes>& lineas = {},
                                const std::vector<Bytes>& clientes = {}, const std::vector<Bytes>& productos = {}) {
  std::vector<store::Records> read;
  // The sets are told apart by position alone, so this order must match what SalesBook expects.
  for (const auto* records : {&ventas, &lineas, &clientes, &productos}) read.push_back(RecordsOf(*records));
  return invoices::SalesBook(std::move(read));
}

}  // namespace invoices_testing
