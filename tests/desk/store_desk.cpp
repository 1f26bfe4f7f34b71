// A desk without windows: the server store (server::ServerStore) driven a line at a
// time from standard input, as the sales window drives it, so that a test can run desks
// side by side on one database, under Windows (Wine) and Linux alike, and hold each one
// to what it was told.
//
//   store_desk preparar
//       As `quelvaro-datos preparar`: the tables and views in the empty database that
//       the quelvaro.servidor of the working folder names (the test cluster's template).
//   store_desk puesto CONNINFO
//       A desk on that server. Each line of standard input is one order; each answer is
//       one line on standard output:
//         surtir PRODUCTO STOCK         a product of that stock added  -> "surtido"
//         mostrar                       the invoice number that the sales window shows:
//                                       the last sale's plus one       -> "mostrada N"
//         vender PRODUCTO CANTIDAD...   a sale of those lines, with the number shown last
//                                                 -> "registrada N mostrada M lineas P C..."
//         ventas CUANTAS SEMILLA        that many times "mostrar" and a sale of one to
//                                       three random lines of the products there, each
//                                       answered as those are, then "hechas"
//         fin                           the desk ends                  -> "fin"
//       N is the number that the sale was recorded with; M the number shown. A failure
//       is answered "fallo <the store's message>" and ends the desk with exit code 1.
// Product names and quantities are single words.

#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "server/prepare.h"
#include "server/server_settings.h"
#include "server/server_store.h"
#include "server/transfer.h"
#include "storage/file_system.h"
#include "storage/layouts.h"
#include "storage/numbers.h"
#include "storage/record_file.h"
#include "storage/status.h"

namespace {

constexpr int kFailed = 1;

int Prepare() {
  server::ServerChoice choice;
  const storage::Status read = server::ChooseDataPlace(storage::RealFileSystem(), &choice);
  if (!read.ok() || choice.place != server::DataPlace::kServer) {
    std::cerr << "store_desk preparar: no usable " << server::kSettingsFile
              << " here: " << (read.ok() ? messages::SettingsRefusalText(choice) : messages::Message(read)) << "\n";
    return kFailed;
  }
  server::Connection connection(choice.settings);
  server::Refusal refusal;
  server::Preparation preparation;
  const store::Outcome status = server::Prepare(connection, &refusal, &preparation);
  if (refusal.refused() || !status.ok()) {
    std::cerr << "store_desk preparar: "
              << (refusal.refused() ? messages::RefusalText(refusal) : messages::Message(status)) << "\n";
    return kFailed;
  }
  return 0;
}

struct Line {
  std::string product;
  std::string quantity;
};

class Desk {
 public:
  // Its working folder is its desk's folder.
  explicit Desk(server::ConnectionSettings settings) : store_(std::move(settings), storage::RealFileSystem()) {}

  // Answers one order; false when the desk ends.
  bool Answer(const std::string& order) {
    std::istringstream words(order);
    std::string verb;
    words >> verb;
    if (verb == "surtir") {
      std::string product, stock;
      words >> product >> stock;
      return Supply(product, stock);
    }
    if (verb == "mostrar") return Show();
    if (verb == "vender") {
      std::vector<Line> lines;
      for (Line line; words >> line.product >> line.quantity;) lines.push_back(line);
      return Sell(lines);
    }
    if (verb == "ventas") {
      int count = 0;
      unsigned seed = 0;
      words >> count >> seed;
      return SellAtRandom(count, seed);
    }
    if (verb == "fin") {
      Say("fin");
      return false;
    }
    return Fail("no such order: " + order);
  }

 private:
  bool Supply(const std::string& product, const std::string& stock) {
    storage::RegistroProducto record;
    record.Codigo.Assign(std::to_string(++supplied_));
    record.Detalle.Assign(product);
    record.Precio.Assign("3");
    record.Stock.Assign(stock);
    if (!Ok(store_.Append(storage::ProductoLayout(), storage::RecordBytes(record)).outcome)) return false;
    Say("surtido");
    return true;
  }

  bool Show() {
    storage::RegistroVenta last;
    if (!Ok(store_.LastSale(&last))) return false;
    shown_ = storage::FormatNumber(storage::ParseNumber(last.NumFactura.Text()) + 1);
    Say("mostrada " + shown_);
    return true;
  }

  bool Sell(const std::vector<Line>& lines) {
    if (shown_.empty()) return Fail("a sale before any number was shown");
    store::SaleWrite sale;
    sale.venta.NumFactura.Assign(shown_);
    sale.venta.Fecha.Assign("03/01/2027");
    sale.venta.FormaPago.Assign("Efectivo");
    sale.venta.Total.Assign("3");
    std::string told;
    for (const Line& line : lines) {
      storage::RegistroDetalleVenta record;
      record.NumFactura.Assign(shown_);
      record.Producto.Assign(line.product);
      record.Cantidad.Assign(line.quantity);
      sale.lines.push_back(record);
      sale.stock.push_back({line.product, line.quantity});
      told += " " + line.product + " " + line.quantity;
    }
    const store::SaleResult result = store_.RecordSale(sale);
    if (!Ok(result.status)) return false;
    const std::string recorded = result.renumbered_as.empty() ? shown_ : result.renumbered_as;
    Say("registrada " + recorded + " mostrada " + shown_ + " lineas" + told);
    shown_.clear();
    return true;
  }

  bool SellAtRandom(int count, unsigned seed) {
    store::Records products;
    if (!Ok(store_.ReadAll(storage::ProductoLayout(), &products))) return false;
    if (products.count == 0) return Fail("no products to sell");
    std::vector<std::string> names;
    for (int32_t k = 1; k <= products.count; ++k) {
      const std::vector<uint8_t> record = storage::RecordOfImage(products.image, k, storage::ProductoLayout().length);
      names.push_back(storage::RecordFromBytes<storage::RegistroProducto>(record).Detalle.Trimmed());
    }
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
      if (!Show()) return false;
      std::vector<Line> lines(std::uniform_int_distribution<size_t>(1, 3)(random));
      for (Line& line : lines) {
        line.product = names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(random)];
        line.quantity = std::to_string(std::uniform_int_distribution<int>(1, 9)(random));
      }
      if (!Sell(lines)) return false;
    }
    Say("hechas");
    return true;
  }

  bool Ok(const store::Outcome& status) { return status.ok() || Fail(messages::Message(status)); }
  bool Fail(const std::string& why) {
    Say("fallo " + why);
    failed_ = true;
    return false;
  }
  // One line, at once: the test waits for it.
  static void Say(const std::string& line) { std::cout << line << std::endl; }

 public:
  bool failed() const { return failed_; }

 private:
  server::ServerStore store_;
  std::string shown_;
  int supplied_ = 0;
  bool failed_ = false;
};

int RunDesk(const std::string& conninfo) {
  const server::ServerChoice choice = server::SettingsFromText(conninfo);
  if (choice.place != server::DataPlace::kServer) {
    std::cerr << "store_desk puesto: not a server's settings: " << conninfo << " "
              << messages::SettingsRefusalText(choice) << "\n";
    return kFailed;
  }
  Desk desk(choice.settings);
  for (std::string order; std::getline(std::cin, order);) {
    if (!order.empty() && order.back() == '\r') order.pop_back();
    if (!desk.Answer(order)) return desk.failed() ? kFailed : 0;
  }
  std::cerr << "store_desk puesto: standard input ended without \"fin\"\n";
  return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc >= 2 ? argv[1] : "";
  if (command == "preparar" && argc == 2) return Prepare();
  if (command == "puesto" && argc == 3) return RunDesk(argv[2]);
  std::cerr << "usage: store_desk preparar | store_desk puesto CONNINFO\n";
  return 2;
}
