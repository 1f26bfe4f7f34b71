#include "support/data_files.h"

#include <cstdlib>
#include <memory>
#include <random>

#include "storage/records.h"

namespace bench_support {

using namespace storage;

std::vector<std::string> Surnames(int distinct) {
  static const char* const kStarts[] = {"Gar", "Rod", "Fer", "Lop", "Mar", "San", "Gon", "Per", "Gom", "Dia",
                                        "Alv", "Mor", "Mu", "Jim", "Ru", "Her", "Nu", "Ca", "Ort", "Rom"};
  static const char* const kMiddles[] = {"", "a", "e", "i", "o", "u", "ar", "er", "ill", "ont", "ñ", "al"};
  static const char* const kEnds[] = {"ez", "ia", "ero", "ado", "ino", "as", "os", "uez", "al", "ón", "es", "ana"};
  std::vector<std::string> names;
  for (int i = 0; static_cast<int>(names.size()) < distinct; ++i) {
    const int a = i % 20, b = (i / 20) % 12, c = (i / 240) % 12, d = i / 2880;
    std::string name = std::string(kStarts[a]) + kMiddles[b] + kEnds[c];
    if (d > 0) {
      name += ' ';
      name += std::to_string(d);
    }
    names.push_back(name);
  }
  return names;
}

namespace {

std::vector<uint8_t> Clients(const std::vector<std::string>& surnames) {
  std::vector<uint8_t> image;
  image.reserve(surnames.size() * sizeof(RegistroCliente));
  int code = 0;
  for (const std::string& surname : surnames) {
    RegistroCliente cliente;
    cliente.Codigo.Assign(std::to_string(++code));
    cliente.Nombre.Assign("Ana");
    cliente.Apellido.Assign(surname);
    cliente.Animal.Assign("Toby");
    cliente.Fecha.Assign("01/02/2026");
    cliente.Notas.Assign("vacunado");
    auto bytes = RecordBytes(cliente);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  return image;
}

std::vector<std::string> Pick(int count, int distinct, unsigned seed) {
  const auto pool = Surnames(distinct);
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> which(0, pool.size() - 1);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(pool[which(random)]);
  return names;
}

}  // namespace

std::vector<uint8_t> SortedClients(int count, int distinct, bool one_appended) {
  auto names = Pick(count, distinct, 1);
  const std::string extra = names.back();
  if (one_appended) names.pop_back();
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    FixedText<25> x, y;
    x.Assign(a);
    y.Assign(b);
    return CompareNameKeys(x.bytes(), y.bytes()) < 0;
  });
  if (one_appended) names.push_back(extra);
  return Clients(names);
}

std::vector<uint8_t> RandomClients(int count, int distinct) { return Clients(Pick(count, distinct, 2)); }

std::vector<uint8_t> RandomProducts(int count, int distinct) {
  const auto names = Pick(count, distinct, 3);
  std::vector<uint8_t> image;
  int code = 0;
  for (const std::string& name : names) {
    RegistroProducto producto;
    producto.Codigo.Assign(std::string("P").append(std::to_string(++code)));
    producto.Detalle.Assign(std::string("Producto ").append(name));
    producto.Precio.Assign(std::to_string(code % 97) + ".5");
    producto.Stock.Assign("1000000");
    producto.StockMinimo.Assign("5");
    producto.Vencimiento.Assign("12/2027");
    producto.CodigoProveedor.Assign("PR1");
    auto bytes = RecordBytes(producto);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  return image;
}

std::vector<uint8_t> Sales(int count) {
  std::vector<uint8_t> image;
  image.reserve(static_cast<size_t>(count) * sizeof(RegistroVenta));
  for (int i = 1; i <= count; ++i) {
    RegistroVenta venta;
    venta.NumFactura.Assign(std::to_string(i));
    venta.Fecha.Assign("22/12/2026");
    venta.CodigoCliente.Assign("7");
    venta.FormaPago.Assign("Efectivo");
    venta.Total.Assign("34");
    auto bytes = RecordBytes(venta);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  return image;
}

bool ReadWriteFlush(const std::string& from, const std::string& copy) {
  std::unique_ptr<File> in;
  std::unique_ptr<File> out;
  int64_t length = 0;
  if (!RealFileSystem().Open(from, OpenMode::kReadOnly, &in).ok() || !in->Length(&length).ok()) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  size_t got = 0;
  return in->ReadAt(0, bytes, &got).ok() && RealFileSystem().Open(copy, OpenMode::kCreateEmpty, &out).ok() &&
         out->WriteAt(0, bytes).ok() && out->Flush().ok() && out->Close().ok() && in->Close().ok();
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  // On disk before the measured part starts, as the data files of a running practice are.
  std::unique_ptr<File> file;
  if (!RealFileSystem().Open(name, OpenMode::kCreateEmpty, &file).ok() || !file->WriteAt(0, bytes).ok() ||
      !file->Flush().ok() || !file->Close().ok()) {
    std::abort();
  }
}

}  // namespace bench_support
