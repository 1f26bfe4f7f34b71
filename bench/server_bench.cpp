// The server mode against itself and against the files, measured in the same run:
// a sale with eight desks selling at once against one desk alone, and "Ver la lista"
// of 32,767 clients on the server against the same on the folder's files. On the
// cluster that `make bench` starts (crash-safe: each commit waits for its WAL to be
// written, though not flushed to the disk).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "server/server_store.h"
#include "storage/records.h"
#include "store/file_store.h"
#include "support/clients_window.h"
#include "support/comparison.h"
#include "support/data_files.h"
#include "support/desk_folder.h"
#include "support/qt_bench_main.h"
#include "support/server_database.h"

namespace {

using bench_support::BenchDir;
using namespace storage;

constexpr int kLarge = 32767;
constexpr int kProducts = 500;
constexpr int kDesks = 8;

// One database for the sales, with a practice's products and some earlier sales.
const bench_support::ServerDatabase& SalesDatabase() {
  static const bench_support::ServerDatabase database;
  static const bool imported = [] {
    BenchDir dir;
    bench_support::WriteFile("productos.dat", bench_support::RandomProducts(kProducts, 300));
    bench_support::WriteFile("ventas.dat", bench_support::Sales(1000));
    bench_support::WriteFile("detalleventas.dat", {});
    database.ImportWorkingFolder();
    return true;
  }();
  (void)imported;
  return database;
}

// A sale of three lines, as the sales window hands it to the store; it shows invoice 1,
// and takes the next free number whatever it shows.
store::SaleWrite ThreeLineSale(const std::vector<uint8_t>& products, int desk) {
  store::SaleWrite sale;
  sale.venta.NumFactura.Assign("1");
  sale.venta.Fecha.Assign("22/12/2026");
  sale.venta.CodigoCliente.Assign(std::to_string(desk));
  sale.venta.FormaPago.Assign("Efectivo");
  sale.venta.Total.Assign("34");
  for (int k = 0; k < 3; ++k) {
    const auto product = RecordFromBytes<RegistroProducto>(
        RecordOfImage(products, (desk * 37 + k * 101) % kProducts + 1, ProductoLayout().length));
    RegistroDetalleVenta line;
    line.NumFactura.Assign("1");
    line.Producto.Assign(product.Detalle.Trimmed());
    line.Cantidad.Assign("1");
    sale.lines.push_back(line);
    sale.stock.push_back({product.Detalle.Trimmed(), "1"});
  }
  return sale;
}

// "Efectuar venta" on the store, by each of the benchmark's threads, each a desk with a
// connection of its own. The time given is the wall time over the sales of all desks:
// the time that a sale costs the practice, which the sales' lock makes one at a time.
void BM_ServerSale(benchmark::State& state) {
  if (const std::string why = bench_support::ServerDatabase::Unavailable(); !why.empty()) {
    state.SkipWithError(("skipped: " + why).c_str());
    return;
  }
  // The desks' folders, in one working folder for the whole run.
  static const BenchDir desks_folder;
  bench_support::DeskFolder folder(state.thread_index());
  server::ServerStore desk(SalesDatabase().settings(), folder);
  store::Records products;
  if (!desk.ReadAll(ProductoLayout(), &products).ok()) {
    state.SkipWithError("products not read");
    return;
  }
  const store::SaleWrite sale = ThreeLineSale(products.image, state.thread_index());
  int failed = 0;
  for (auto _ : state) failed += !desk.RecordSale(sale).status.ok();
  if (failed > 0) state.SkipWithError("a sale failed");
}
BENCHMARK(BM_ServerSale)->Threads(1)->Threads(kDesks)->UseRealTime()->Unit(benchmark::kMillisecond);

// "Ver la lista" after a client was added: in order but for the last record, the list
// already filled; the window the same on both stores.
void VerListaOneAppended(benchmark::State& state, store::Store& data, const std::function<void()>& restore) {
  bench_support::ClientsWindow window(data);
  window.Press("cmdVerlista");
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    window.Press("cmdVerlista");
  }
  if (window.form->ListBox("List1").Count() != state.range(0) || window.messages.told > 0) {
    state.SkipWithError("list not filled");
  }
}

void BM_VerLista_Files(benchmark::State& state) {
  BenchDir dir;
  const auto image = bench_support::SortedClients(static_cast<int>(state.range(0)), 3000, true);
  bench_support::WriteFile("clientes.dat", image);
  store::FileStore data(RealFileSystem());
  VerListaOneAppended(state, data, [&] { bench_support::WriteFile("clientes.dat", image); });
}
BENCHMARK(BM_VerLista_Files)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_VerLista_Server(benchmark::State& state) {
  if (const std::string why = bench_support::ServerDatabase::Unavailable(); !why.empty()) {
    state.SkipWithError(("skipped: " + why).c_str());
    return;
  }
  bench_support::ServerDatabase db;
  {
    BenchDir dir;
    bench_support::WriteFile("clientes.dat", bench_support::SortedClients(static_cast<int>(state.range(0)), 3000, true));
    db.ImportWorkingFolder();
  }
  // The order as imported, to be put back before each listing sorts it.
  server::Connection connection(db.settings());
  server::Result order;
  if (!connection.Open().ok() ||
      !connection.Run("SELECT array_agg(id ORDER BY pos)::text FROM clientes", {}, server::Format::kText, &order).ok()) {
    state.SkipWithError("order not read");
    return;
  }
  const std::string ids = order.text(0, 0);
  BenchDir desk_folder;
  server::ServerStore data(db.settings(), RealFileSystem());
  VerListaOneAppended(state, data, [&] {
    const storage::Status put_back = connection.Run(
        "UPDATE clientes AS t SET pos = v.pos FROM unnest($1::bigint[]) WITH ORDINALITY AS v(id, pos) "
        "WHERE t.id = v.id AND t.pos <> v.pos",
        {server::Param::Text(ids)}, server::Format::kText, nullptr);
    if (!put_back.ok()) state.SkipWithError("order not put back");
  });
}
BENCHMARK(BM_VerLista_Server)->Arg(kLarge)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunWithWidgets(
      argc, argv,
      {
          {"sale (wall time a sale), 8 desks selling at once vs one desk alone",
           "BM_ServerSale/real_time/threads:8", "BM_ServerSale/real_time/threads:1", 1.5},
          {"Ver la lista, 32767 clients + 1 appended, server vs files", "BM_VerLista_Server/32767",
           "BM_VerLista_Files/32767", 3.0},
      });
}
