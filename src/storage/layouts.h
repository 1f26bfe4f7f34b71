#pragma once
// The five record types of the data files. Each is a plain row of FixedText fields
// with nothing between them, so its bytes are exactly the record on disk.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/fixed_text.h"

namespace storage {

struct FieldInfo {
  const char* name;
  size_t offset;
  size_t width;
};

// What generic code (the catalog windows, the sort) needs to know of a record type.
struct RecordLayout {
  const char* file_name;
  size_t length;
  std::vector<FieldInfo> fields;
  size_t name_field;  // the 25-character field that catalogs list and sort on
  bool catalog;       // a file that a window lists whole (IsCatalog)
};

// Field i of a record held as raw bytes.
std::string FieldText(const RecordLayout& layout, std::span<const uint8_t> record, size_t field);
void AssignField(const RecordLayout& layout, std::span<uint8_t> record, size_t field, std::string_view utf8);
// The index of the field of that name ("Apellido"): the fields are named where code picks
// one, so that a field added to a record shifts no other. std::invalid_argument for a
// name the record lacks.
size_t FieldIndex(const RecordLayout& layout, std::string_view name);

struct RegistroCliente {
  FixedText<10> Codigo;
  FixedText<20> Nombre;
  FixedText<25> Apellido;
  FixedText<25> Animal;
  FixedText<10> Fecha;
  FixedText<30> Notas;
};

struct RegistroProducto {
  FixedText<10> Codigo;
  FixedText<25> Detalle;
  FixedText<10> Precio;
  FixedText<10> Stock;
  FixedText<5> StockMinimo;
  FixedText<10> Vencimiento;
  FixedText<10> CodigoProveedor;
};

struct RegistroProveedor {
  FixedText<10> Codigo;
  FixedText<10> Telefono;
  FixedText<25> ApellidoCompania;
  FixedText<20> Producto;
};

struct RegistroVenta {
  FixedText<10> NumFactura;
  FixedText<10> Fecha;
  FixedText<10> CodigoCliente;
  FixedText<10> FormaPago;
  FixedText<10> Total;
};

struct RegistroDetalleVenta {
  FixedText<10> NumFactura;
  FixedText<10> Producto;
  FixedText<7> Cantidad;
};

static_assert(sizeof(RegistroCliente) == 120);
static_assert(sizeof(RegistroProducto) == 80);
static_assert(sizeof(RegistroProveedor) == 65);
static_assert(sizeof(RegistroVenta) == 50);
static_assert(sizeof(RegistroDetalleVenta) == 27);

const RecordLayout& ClienteLayout();
const RecordLayout& ProductoLayout();
const RecordLayout& ProveedorLayout();
const RecordLayout& VentaLayout();
const RecordLayout& DetalleVentaLayout();
// The five, in this order: clients, products, suppliers, sales, sale lines.
const std::vector<const RecordLayout*>& DataFileLayouts();
// Whether `name` is the name of one of them ("clientes.dat").
bool IsDataFile(std::string_view name);

// The clients, products and suppliers: the files that a window lists whole.
inline bool IsCatalog(const RecordLayout& layout) { return layout.catalog; }
// The most records a catalog may hold: its list entries, record numbers and the
// indexes that walk it are 16-bit. An action that would add one more is refused before
// it writes, in a folder and on a server alike. The sales and their lines are never
// listed whole and may hold any number.
inline constexpr int32_t kMostCatalogRecords = 32767;

template <typename Record>
std::span<uint8_t, sizeof(Record)> RecordBytes(Record& record) {
  return std::span<uint8_t, sizeof(Record)>(reinterpret_cast<uint8_t*>(&record), sizeof(Record));
}
template <typename Record>
std::span<const uint8_t, sizeof(Record)> RecordBytes(const Record& record) {
  return std::span<const uint8_t, sizeof(Record)>(reinterpret_cast<const uint8_t*>(&record), sizeof(Record));
}

// A record structure filled from its bytes on disk.
template <typename Record>
Record RecordFromBytes(std::span<const uint8_t> bytes) {
  Record record;
  std::span<uint8_t, sizeof(Record)> target = RecordBytes(record);
  std::copy_n(bytes.begin(), std::min(bytes.size(), target.size()), target.begin());
  return record;
}

}  // namespace storage
