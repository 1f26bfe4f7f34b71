#include "ventas_fixture.h"

#include <QLineEdit>

namespace sales_testing {

using namespace storage;

template <typename Record>
static void Add(std::vector<uint8_t>& image, const Record& record) {
  auto bytes = RecordBytes(record);
  image.insert(image.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> ClientesFile(const std::vector<Cliente>& clientes) {
  std::vector<uint8_t> image;
  for (const auto& c : clientes) {
    RegistroCliente r;
    r.Codigo.Assign(c.codigo);
    r.Nombre.Assign("Ana");
    r.Apellido.Assign(c.apellido);
    r.Animal.Assign("Toby");
    r.Fecha.Assign("");
    r.Notas.Assign("");
    Add(image, r);
  }
  return image;
}

std::vector<uint8_t> ProductosFile(const std::vector<Producto>& productos) {
  std::vector<uint8_t> image;
  int code = 0;
  for (const auto& p : productos) {
    RegistroProducto r;
    r.Codigo.Assign("P" + std::to_string(++code));
    r.Detalle.Assign(p.detalle);
    r.Precio.Assign(p.precio);
    r.Stock.Assign(p.stock);
    r.StockMinimo.Assign("1");
    r.Vencimiento.Assign("");
    r.CodigoProveedor.Assign("");
    Add(image, r);
  }
  return image;
}

std::vector<uint8_t> VentasFile(const std::vector<std::string>& invoice_numbers) {
  std::vector<uint8_t> image;
  for (const auto& number : invoice_numbers) {
    RegistroVenta r;
    r.NumFactura.Assign(number);
    r.Fecha.Assign("01/01/2026");
    r.CodigoCliente.Assign("1");
    r.FormaPago.Assign("Efectivo");
    r.Total.Assign("1");
    Add(image, r);
  }
  return image;
}

VentasTest::VentasTest() = default;

void VentasTest::Open(storage::FileSystem& fs) {
  form_ = std::make_unique<ui::VentasForm>(fs, messages_, nullptr, [] { return std::string(kToday); });
  form_->show();
  form_->Load();
}

void VentasTest::TypeLine(int line, const std::string& quantity, const std::string& product) {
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
  for (int i = 0; i <= index; ++i) QTest::keyClick(&clientes, Qt::Key_Down);
}

}  // namespace sales_testing
