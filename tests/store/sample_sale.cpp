/*
 * Holds one sale in two forms, the fields to hand to the code that records it and the bytes
 * expected on disk, and compares the working folder with the state before or after it. The
 * constructor prepares both forms; a test then calls WriteFilesBefore, records the sale and asks
 * for a comparison, which reads the folder afresh.
 */
#include "sample_sale.h"

#include <gtest/gtest.h>

#include "storage/records.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"

namespace testing_support {
namespace {

using storage::RegistroDetalleVenta;

std::vector<uint8_t> Producto(const std::string& detalle, const std::string& stock) {
  return Record(storage::ProductoLayout(), {"C", detalle, "3", stock});
}

// An absent file and an empty one both come back as no bytes; the list of names, compared beside
// them, tells the two apart.
std::vector<uint8_t> ReadIfThere(const std::string& name, const std::vector<std::string>& names) {
  for (const auto& n : names) {
    if (n == name) return ReadBytes(name);
  }
  return {};
}

}  // namespace

SampleSale::SampleSale() {
  ventas_ = Record(storage::VentaLayout(), {"1"});
  productos_ = Join({Producto("Collar", "4"), Producto("Vacuna", "10")});
  // Vacuna goes from 10 to 8 for the 2 sold. The other line names Ninguno, which is no product
  // here, so Collar keeps its 4.
  productos_after_ = Join({Producto("Collar", "4"), Producto("Vacuna", "8")});

  sale_.venta.NumFactura.Assign("2");
  sale_.venta.Fecha.Assign("22/12/2026");
  sale_.venta.CodigoCliente.Assign("7");
  sale_.venta.FormaPago.Assign("Efectivo");
  sale_.venta.Total.Assign("6");
  for (const char* name : {"Vacuna", "Ninguno"}) {
    RegistroDetalleVenta line;
    line.NumFactura.Assign("2");
    line.Producto.Assign(name);
    line.Cantidad.Assign("2");
    sale_.lines.push_back(line);
    detalle_after_.push_back(Record(storage::DetalleVentaLayout(), {"2", name, "2"}));
    sale_.stock.push_back({name, "2"});
  }
}

// A detalleventas.dat from an earlier sale is not removed, so a test that repeats the sale in one
// folder must delete it first.
void SampleSale::WriteFilesBefore() const {
  WriteBytes("ventas.dat", ventas_);
  WriteBytes("productos.dat", productos_);
}

SampleSale::Files SampleSale::Here() {
  Files files;
  files.names = FilesHere();
  files.ventas = ReadIfThere("ventas.dat", files.names);
  files.detalle = ReadIfThere("detalleventas.dat", files.names);
  files.productos = ReadIfThere("productos.dat", files.names);
  return files;
}

SampleSale::Files SampleSale::Before() const { return {ventas_, {}, productos_, {"productos.dat", "ventas.dat"}}; }

SampleSale::Files SampleSale::After() const {
  return {Join({ventas_, Record(storage::VentaLayout(), {"2", "22/12/2026", "7", "Efectivo", "6"})}),
          Join(detalle_after_),
          productos_after_,
          {"detalleventas.dat", "productos.dat", "ventas.dat"}};
}

void SampleSale::ExpectEqual(const Files& expected, const std::string& context) {
  const Files here = Here();
  EXPECT_EQ(here.names, expected.names) << context;
  EXPECT_EQ(here.ventas, expected.ventas) << context;
  EXPECT_EQ(here.detalle, expected.detalle) << context;
  EXPECT_EQ(here.productos, expected.productos) << context;
}

void SampleSale::ExpectUnchanged(const std::string& context) const { ExpectEqual(Before(), context); }
void SampleSale::ExpectRecorded(const std::string& context) const { ExpectEqual(After(), context); }

bool SampleSale::IsUnchanged() const {
  const Files here = Here(), before = Before();
  // The detail bytes need no comparison: equal names already mean there is no detalleventas.dat.
  return here.names == before.names && here.ventas == before.ventas && here.productos == before.productos;
}

bool SampleSale::IsRecorded() const {
  const Files here = Here(), after = After();
  return here.names == after.names && here.ventas == after.ventas && here.detalle == after.detalle &&
         here.productos == after.productos;
}

}  // namespace testing_support
