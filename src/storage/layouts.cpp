/*
 * Describes each data file as a table of field names, offsets and widths taken from its record
 * struct, so that a field of a raw record can be read or written by its index. Each layout is
 * built on the first call of its function and the same object is handed out from then on.
 * FieldText and AssignField turn an index into a slice of the record and leave the translation of
 * its bytes to cp1252.
 */
#include "storage/layouts.h"

#include <stdexcept>
#include <type_traits>
#include <utility>

namespace storage {

// The name is the member's own spelling, so FieldIndex must be asked for exactly that; the width
// comes from the member's type, which must have a kWidth.
#define QUELVARO_FIELD(Record, Field) \
  FieldInfo { #Field, offsetof(Record, Field), decltype(Record::Field)::kWidth }

// offsetof is only sure to work on a standard-layout type, and only a trivially copyable one may
// be copied as plain bytes.
static_assert(std::is_standard_layout_v<RegistroCliente> && std::is_trivially_copyable_v<RegistroCliente>);

namespace {

enum class Kind { kCatalog, kSales };

RecordLayout Layout(const char* file_name, size_t length, std::vector<FieldInfo> fields, std::string_view name_field,
                    Kind kind) {
  RecordLayout layout{file_name, length, std::move(fields), 0, kind == Kind::kCatalog};
  // Looked up only now because FieldIndex searches layout.fields; the 0 above holds the place
  // until then.
  layout.name_field = FieldIndex(layout, name_field);
  return layout;
}

}  // namespace

// A name field that is not in the list makes FieldIndex throw at the first call; here Apellido
// gives index 2.
const RecordLayout& ClienteLayout() {
  static const RecordLayout layout =
      Layout("clientes.dat", sizeof(RegistroCliente),
             {QUELVARO_FIELD(RegistroCliente, Codigo), QUELVARO_FIELD(RegistroCliente, Nombre),
              QUELVARO_FIELD(RegistroCliente, Apellido), QUELVARO_FIELD(RegistroCliente, Animal),
              QUELVARO_FIELD(RegistroCliente, Fecha), QUELVARO_FIELD(RegistroCliente, Notas)},
             "Apellido", Kind::kCatalog);
  return layout;
}

const RecordLayout& ProductoLayout() {
  static const RecordLayout layout =
      Layout("productos.dat", sizeof(RegistroProducto),
             {QUELVARO_FIELD(RegistroProducto, Codigo), QUELVARO_FIELD(RegistroProducto, Detalle),
              QUELVARO_FIELD(RegistroProducto, Precio), QUELVARO_FIELD(RegistroProducto, Stock),
              QUELVARO_FIELD(RegistroProducto, StockMinimo), QUELVARO_FIELD(RegistroProducto, Vencimiento),
              QUELVARO_FIELD(RegistroProducto, CodigoProveedor)},
             "Detalle", Kind::kCatalog);
  return layout;
}

const RecordLayout& ProveedorLayout() {
  static const RecordLayout layout =
      Layout("proveedores.dat", sizeof(RegistroProveedor),
             {QUELVARO_FIELD(RegistroProveedor, Codigo), QUELVARO_FIELD(RegistroProveedor, Telefono),
              QUELVARO_FIELD(RegistroProveedor, ApellidoCompania), QUELVARO_FIELD(RegistroProveedor, Producto)},
             "ApellidoCompania", Kind::kCatalog);
  return layout;
}

// The sales are listed by no window; their name field is their first.
const RecordLayout& VentaLayout() {
  static const RecordLayout layout =
      Layout("ventas.dat", sizeof(RegistroVenta),
             {QUELVARO_FIELD(RegistroVenta, NumFactura), QUELVARO_FIELD(RegistroVenta, Fecha),
              QUELVARO_FIELD(RegistroVenta, CodigoCliente), QUELVARO_FIELD(RegistroVenta, FormaPago),
              QUELVARO_FIELD(RegistroVenta, Total)},
             "NumFactura", Kind::kSales);
  return layout;
}

const RecordLayout& DetalleVentaLayout() {
  static const RecordLayout layout =
      Layout("detalleventas.dat", sizeof(RegistroDetalleVenta),
             {QUELVARO_FIELD(RegistroDetalleVenta, NumFactura), QUELVARO_FIELD(RegistroDetalleVenta, Producto),
              QUELVARO_FIELD(RegistroDetalleVenta, Cantidad)},
             "NumFactura", Kind::kSales);
  return layout;
}

#undef QUELVARO_FIELD

// `record` must be at least offset + width bytes long; a field index out of range throws from
// at(). Trailing spaces stay in the text.
std::string FieldText(const RecordLayout& layout, std::span<const uint8_t> record, size_t field) {
  const FieldInfo& info = layout.fields.at(field);
  return Cp1252ToUtf8(record.subspan(info.offset, info.width));
}

// Writes through the slice into the caller's record; the bytes outside the field stay as they are.
void AssignField(const RecordLayout& layout, std::span<uint8_t> record, size_t field, std::string_view utf8) {
  const FieldInfo& info = layout.fields.at(field);
  StoreFixed(utf8, record.subspan(info.offset, info.width));
}

const std::vector<const RecordLayout*>& DataFileLayouts() {
  static const std::vector<const RecordLayout*> layouts = {&ClienteLayout(), &ProductoLayout(), &ProveedorLayout(),
                                                           &VentaLayout(), &DetalleVentaLayout()};
  return layouts;
}

// Compares the bare name, case included: "Ventas.dat" is not a data file.
bool IsDataFile(std::string_view name) {
  for (const RecordLayout* layout : DataFileLayouts()) {
    if (name == layout->file_name) return true;
  }
  return false;
}

// Throws for an unknown name rather than giving an index that could be taken for a field.
size_t FieldIndex(const RecordLayout& layout, std::string_view name) {
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    if (layout.fields[i].name == name) return i;
  }
  throw std::invalid_argument(std::string(layout.file_name) + " has no field " + std::string(name));
}

}  // namespace storage
