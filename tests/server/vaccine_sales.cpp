/*
 * Builds sales of one product, "Vacuna", and computes the table contents that a list of such sales
 * should leave. Both sides make their records with the same helpers, so a sale and its expected
 * rows agree byte for byte.
 */
#include "vaccine_sales.h"

#include "storage/records.h"
#include "support/record_builder.h"

namespace server_testing {
namespace {

using testing_support::Join;
using testing_support::Record;

constexpr int kVaccinesBefore = 100;

std::vector<uint8_t> Venta(const std::string& invoice, const std::string& tag) {
  return Record(storage::VentaLayout(), {invoice, "22/12/2026", tag, "Efectivo", "6"});
}
std::vector<uint8_t> Line(const std::string& invoice, int quantity) {
  return Record(storage::DetalleVentaLayout(), {invoice, "Vacuna", std::to_string(quantity)});
}
// Only the "Vacuna" stock varies; "Collar" stays at 40, so a stray change to another product shows
// up in a comparison.
std::vector<uint8_t> Products(int vaccines) {
  return Join({Record(storage::ProductoLayout(), {"1", "Collar", "5", "40"}),
               Record(storage::ProductoLayout(), {"2", "Vacuna", "3", std::to_string(vaccines)})});
}

}  // namespace

store::SaleWrite VaccineSale(const std::string& invoice, const std::string& tag, int quantity) {
  store::SaleWrite sale;
  sale.venta = storage::RecordFromBytes<storage::RegistroVenta>(Venta(invoice, tag));
  sale.lines.push_back(storage::RecordFromBytes<storage::RegistroDetalleVenta>(Line(invoice, quantity)));
  sale.stock.push_back({"Vacuna", std::to_string(quantity)});
  sale.stock.push_back({"", ""});  // an empty line of the window, which changes nothing
  return sale;
}

testing_support::DataFiles DataBefore() { return DataAfter({}); }

// Rows follow the order of `sales`, and each invoice number is used as given, so a renumbered sale
// must be listed under its final number.
testing_support::DataFiles DataAfter(const std::vector<RecordedSale>& sales) {
  std::vector<std::vector<uint8_t>> ventas = {Venta("1", "0")};
  std::vector<std::vector<uint8_t>> lines = {Line("1", 1)};
  // Invoice 1 is already counted in this figure: sales of 3 and 2 leave 100 - 3 - 2 = 95.
  int vaccines = kVaccinesBefore;
  for (const RecordedSale& sale : sales) {
    ventas.push_back(Venta(sale.invoice, sale.tag));
    lines.push_back(Line(sale.invoice, sale.quantity));
    vaccines -= sale.quantity;
  }
  return {{"ventas.dat", Join(ventas)}, {"detalleventas.dat", Join(lines)}, {"productos.dat", Products(vaccines)}};
}

}  // namespace server_testing
