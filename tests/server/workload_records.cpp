/*
 * Builds the records that the desks write and that the checks expect, so that both sides compare
 * the same bytes. A record's own tag and the tag it replaced lie in two ordinary fields, whose
 * positions the two catalogs hold and TagOf, ReplacedTagOf and Tag use. SaleOf builds on
 * VentaRecord and LineRecord, so what is sent and what is expected cannot drift apart.
 */
#include "workload_records.h"

#include "storage/records.h"
#include "support/record_builder.h"

namespace server_testing::workload {

using testing_support::Join;
using testing_support::Record;

const Catalog& Client() {
  // Field positions count from 0. Being static, the catalog keeps one address, as CheckCatalog
  // needs when it tells the two apart.
  static const Catalog catalog{storage::ClienteLayout(), 5, 3};
  return catalog;
}

const Catalog& Product() {
  static const Catalog catalog{storage::ProductoLayout(), 5, 6};
  return catalog;
}

// Trimmed, so that the tag compares equal to the plain text in the logs.
std::string TagOf(const Catalog& catalog, std::span<const uint8_t> record) {
  return storage::Trim(storage::FieldText(catalog.layout, record, catalog.tag_field));
}

std::string ReplacedTagOf(const Catalog& catalog, std::span<const uint8_t> record) {
  return storage::Trim(storage::FieldText(catalog.layout, record, catalog.replaced_field));
}

void Tag(const Catalog& catalog, std::span<uint8_t> record, const std::string& tag, const std::string& replaced) {
  storage::AssignField(catalog.layout, record, catalog.tag_field, tag);
  storage::AssignField(catalog.layout, record, catalog.replaced_field, replaced);
}

std::vector<uint8_t> ClientRecord(const std::string& tag, const std::string& surname, const std::string& replaced) {
  std::vector<uint8_t> record = Record(storage::ClienteLayout(), {"7", "Ana", surname, "", "01/02/2026"});
  // Fills fields 5 and 3, over the blank given for field 3 above.
  Tag(Client(), record, tag, replaced);
  return record;
}

std::vector<uint8_t> InitialProducts() {
  std::vector<std::vector<uint8_t>> products;
  const char* names[] = {"Vacuna", "Collar", "Pipeta", "Correa", "Collar"};
  for (int k = 0; k < 5; ++k) {
    // Each product starts with a price of 10 and a stock of 1000.
    products.push_back(Record(storage::ProductoLayout(), {std::to_string(k + 1), names[k], "10", "1000", "5"}));
    Tag(Product(), products.back(), "i" + std::to_string(k), kNew);
  }
  return Join(products);
}

std::vector<uint8_t> VentaRecord(const std::string& invoice, const std::string& tag) {
  // The sale has no field for a tag, so the client's code carries it.
  return Record(storage::VentaLayout(), {invoice, "22/12/2026", tag, "Efectivo", "1"});
}

std::vector<uint8_t> LineRecord(const std::string& invoice, const store::SaleLine& line) {
  return Record(storage::DetalleVentaLayout(), {invoice, line.product, line.quantity});
}

store::SaleWrite SaleOf(const std::string& invoice, const std::string& tag, const std::vector<store::SaleLine>& lines) {
  store::SaleWrite sale;
  sale.venta = storage::RecordFromBytes<storage::RegistroVenta>(VentaRecord(invoice, tag));
  for (const store::SaleLine& line : lines) {
    sale.lines.push_back(storage::RecordFromBytes<storage::RegistroDetalleVenta>(LineRecord(invoice, line)));
    // The stock works from the lines as typed, apart from the records built above.
    sale.stock.push_back(line);
  }
  // The window's empty lines count for the stock too, and change nothing.
  sale.stock.push_back({"", ""});
  return sale;
}

}  // namespace server_testing::workload
