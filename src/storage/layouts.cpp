#include "storage/layouts.h"

#include <type_traits>

namespace storage {

#define QUELVARO_FIELD(Record, Field) \
  FieldInfo { #Field, offsetof(Record, Field), decltype(Record::Field)::kWidth }

static_assert(std::is_standard_layout_v<RegistroCliente> && std::is_trivially_copyable_v<RegistroCliente>);

const RecordLayout& ClienteLayout() {
  static const RecordLayout layout{"clientes.dat",
                                   sizeof(RegistroCliente),
                                   {QUELVARO_FIELD(RegistroCliente, Codigo), QUELVARO_FIELD(RegistroCliente, Nombre),
                                    QUELVARO_FIELD(RegistroCliente, Apellido), QUELVARO_FIELD(RegistroCliente, Animal),
                                    QUELVARO_FIELD(RegistroCliente, Fecha), QUELVARO_FIELD(RegistroCliente, Notas)},
                                   2};
  return layout;
}

const RecordLayout& ProductoLayout() {
  static const RecordLayout layout{
      "productos.dat",
      sizeof(RegistroProducto),
      {QUELVARO_FIELD(RegistroProducto, Codigo), QUELVARO_FIELD(RegistroProducto, Detalle),
       QUELVARO_FIELD(RegistroProducto, Precio), QUELVARO_FIELD(RegistroProducto, Stock),
       QUELVARO_FIELD(RegistroProducto, StockMinimo), QUELVARO_FIELD(RegistroProducto, Vencimiento),
       QUELVARO_FIELD(RegistroProducto, CodigoProveedor)},
      1};
  return layout;
}

const RecordLayout& ProveedorLayout() {
  static const RecordLayout layout{
      "proveedores.dat",
      sizeof(RegistroProveedor),
      {QUELVARO_FIELD(RegistroProveedor, Codigo), QUELVARO_FIELD(RegistroProveedor, Telefono),
       QUELVARO_FIELD(RegistroProveedor, ApellidoCompania), QUELVARO_FIELD(RegistroProveedor, Producto)},
      2};
  return layout;
}

const RecordLayout& VentaLayout() {
  static const RecordLayout layout{
      "ventas.dat",
      sizeof(RegistroVenta),
      {QUELVARO_FIELD(RegistroVenta, NumFactura), QUELVARO_FIELD(RegistroVenta, Fecha),
       QUELVARO_FIELD(RegistroVenta, CodigoCliente), QUELVARO_FIELD(RegistroVenta, FormaPago),
       QUELVARO_FIELD(RegistroVenta, Total)},
      0};
  return layout;
}

const RecordLayout& DetalleVentaLayout() {
  static const RecordLayout layout{"detalleventas.dat",
                                   sizeof(RegistroDetalleVenta),
                                   {QUELVARO_FIELD(RegistroDetalleVenta, NumFactura),
                                    QUELVARO_FIELD(RegistroDetalleVenta, Producto),
                                    QUELVARO_FIELD(RegistroDetalleVenta, Cantidad)},
                                   0};
  return layout;
}

#undef QUELVARO_FIELD

std::string FieldText(const RecordLayout& layout, std::span<const uint8_t> record, size_t field) {
  const FieldInfo& info = layout.fields.at(field);
  return Cp1252ToUtf8(record.subspan(info.offset, info.width));
}

void AssignField(const RecordLayout& layout, std::span<uint8_t> record, size_t field, std::string_view utf8) {
  const FieldInfo& info = layout.fields.at(field);
  StoreFixed(utf8, record.subspan(info.offset, info.width));
}

const std::vector<const RecordLayout*>& DataFileLayouts() {
  static const std::vector<const RecordLayout*> layouts = {&ClienteLayout(), &ProductoLayout(), &ProveedorLayout(),
                                                           &VentaLayout(), &DetalleVentaLayout()};
  return layouts;
}

bool IsCatalog(const RecordLayout& layout) {
  return &layout == &ClienteLayout() || &layout == &ProductoLayout() || &layout == &ProveedorLayout();
}

}  // namespace storage
