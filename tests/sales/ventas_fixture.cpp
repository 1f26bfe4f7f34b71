/*
 * Builds client, product and sales records as raw bytes for tests, and drives the sales window
 * through real key events. Open chooses the store, builds the window on it and loads it. TypeLine
 * and PickClient reach their widgets through that window, so Open must run first.
 */
#include "ventas_fixture.h"

#include <QLineEdit>

#include "support/record_builder.h"

namespace sales_testing {

using storage::ClienteLayout;
using storage::ProductoLayout;
using storage::VentaLayout;
using testing_support::Join;
using testing_support::Record;

std::vector<uint8_t> ClientesFile(const std::vector<Cliente>& clientes) {
  std::vector<std::vector<uint8_t>> records;
  for (const auto& c : clientes) records.push_back(Record(ClienteLayout(), {c.codigo, "Ana", c.apellido, "Toby"}));
  return Join(records);
}

std::vector<uint8_t> ProductosFile(const std::vector<Producto>& productos) {
  std::vector<std::vector<uint8_t>> records;
  for (const auto& p : productos) {
    // Numbered from the records already added, so the first product is P1 and the second P2.
    const std::string code = "P" + std::to_string(records.size() + 1);
    records.push_back(Record(ProductoLayout(), {code, p.detalle, p.precio, p.stock, "1"}));
  }
  return Join(records);
}

std::vector<uint8_t> VentasFile(const std::vector<std::string>& invoice_numbers) {
  std::vector<std::vector<uint8_t>> records;
  for (const auto& number : invoice_numbers) {
    records.push_back(Record(VentaLayout(), {number, "01/01/2026", "1", "Efectivo", "1"}));
  }
  return Join(records);
}

VentasTest::VentasTest(testing_support::StoreKind kind) : desk_(kind) {}

void VentasTest::Open(storage::FileSystem& fs) {
  // The old window goes first, because it was built on the store that the next line may replace.
  form_.reset();
  if (!desk_.on_server()) file_store_ = std::make_unique<store::FileStore>(fs);
  store::Store& data = desk_.on_server() ? desk_.store() : *file_store_;
  // The fixed date keeps results independent of the day the tests run.
  form_ = std::make_unique<ui::VentasForm>(data, messages_, nullptr, [] { return std::string(kToday); });
  form_->show();
  form_->Load();
}

void VentasTest::TypeLine(int line, const std::string& quantity, const std::string& product) {
  // Emptied first, since key clicks add to the text already there.
  cantidad(line).clear();
  QTest::keyClicks(&cantidad(line), QString::fromStdString(quantity));
  producto(line).lineEdit()->clear();
  QTest::keyClicks(producto(line).lineEdit(), QString::fromStdString(product));
}

void VentasTest::PickClient(int index) {
  ui::QtComboBox& clientes = combo("cmbClientes");
  clientes.setFocus();
  // From no selection, the first Down picks the first entry.
  clientes.SetSelectedIndex(-1);
  // Presses Down index + 1 times: index 2 takes three presses, from -1 to 2.
  for (int i = 0; i <= index; ++i) QTest::keyClick(&clientes, Qt::Key_Down);
}

}  // namespace sales_testing
