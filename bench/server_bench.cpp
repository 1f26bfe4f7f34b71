// The server mode against itself and against the files, measured in the same run:
// a sale with eight desks selling at once against one desk alone, "Ver la lista" of
// 32,767 clients on the server against the same on the folder's files, and importar and
// exportar of a large practice against a plain copy of its files. On the cluster that
// `make bench` starts (crash-safe: each commit waits for its WAL to be written, though
// not flushed to the disk).

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/deadlines.h"
#include "server/server_store.h"
#include "server/transfer.h"
#include "storage/layouts.h"
#include "storage/records.h"
#include "store/file_store.h"
#include "support/child_run.h"
#include "support/clients_window.h"
#include "support/comparison.h"
#include "support/data_files.h"
#include "support/desk_folder.h"
#include "support/qt_bench_main.h"
#include "support/server_database.h"

namespace {

using bench_support::BenchDir;
using namespace storage;

constexpr int kLarge = storage::kMostCatalogRecords;  // the fullest catalog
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
    bench_support::WriteFile("clientes.dat",
                             bench_support::SortedClients(static_cast<int>(state.range(0)), 3000, true));
    db.ImportWorkingFolder();
  }
  // The order as imported, to be put back before each listing sorts it.
  server::Connection connection(db.settings());
  server::Result order;
  if (!connection.Open().ok() ||
      !connection.Run("SELECT array_agg(id ORDER BY pos)::text FROM clientes", {}, server::Format::kText, &order)
           .ok()) {
    state.SkipWithError("order not read");
    return;
  }
  const std::string ids = order.text(0, 0);
  BenchDir desk_folder;
  server::ServerStore data(db.settings(), RealFileSystem());
  VerListaOneAppended(state, data, [&] {
    const store::Outcome put_back = connection.Run(
        "UPDATE clientes AS t SET pos = v.pos FROM unnest($1::bigint[]) WITH ORDINALITY AS v(id, pos) "
        "WHERE t.id = v.id AND t.pos <> v.pos",
        {server::Param::Text(ids)}, server::Format::kText, nullptr);
    if (!put_back.ok()) state.SkipWithError("order not put back");
  });
}
BENCHMARK(BM_VerLista_Server)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// importar and exportar of a large practice, each in a process of its own, against a
// plain copy of the same files forked the same way: the time, and the peak resident
// memory of the process (which starts as the benchmark's own, the same for all three).

constexpr int kPracticeSales = 1000000;
// The statement limit of every session (server/deadlines.h); no statement of the
// import may take a tenth of it.
constexpr double kStatementLimitMs = std::chrono::duration<double, std::milli>(server::kStatementLimit).count();

// The folder of a practice with 32,767 clients, 32,767 products and a million sales with
// their lines, written once for the run by a process of its own, so that the benchmark's
// memory never holds it.
class PracticeFolder {
 public:
  PracticeFolder() {
    const char* base = std::getenv("QUELVARO_BENCH_DIR");
    std::string pattern =
        (base ? std::string(base) : std::filesystem::current_path().string()) + "/quelvaro-practica-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    const bench_support::ChildRun made = bench_support::RunInChild([&](std::string*) {
      if (chdir(path_.c_str()) != 0) return false;
      bench_support::WriteFile("clientes.dat", bench_support::RandomClients(kLarge, 3000));
      bench_support::WriteFile("productos.dat", bench_support::RandomProducts(kLarge, 3000));
      bench_support::WriteFile("ventas.dat", bench_support::Sales(kPracticeSales));
      bench_support::WriteFile("detalleventas.dat", bench_support::SaleLines(kPracticeSales));
      return true;
    });
    if (!made.ok) std::abort();
  }
  ~PracticeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  static std::vector<std::string> Files() {
    return {"clientes.dat", "productos.dat", "ventas.dat", "detalleventas.dat"};
  }

 private:
  std::string path_;
};

const PracticeFolder& Practice() {
  static const PracticeFolder folder;
  return folder;
}

// A fresh folder beside the practice's for a copy or an export; removed at the end.
class CopyFolder {
 public:
  CopyFolder() : path_(Practice().path() + "-copia") { std::filesystem::create_directory(path_); }
  ~CopyFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The longest time between two steps that a transfer reports, from its start to its end:
// each such time holds at least one whole statement, so no statement took longer.
class LongestStep final : public server::TransferWatcher {
 public:
  void Moved(const server::Progress&) override { Step(); }
  void Step() {
    const auto now = std::chrono::steady_clock::now();
    longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
  }
  double longest_ms() const { return longest_; }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  double longest_ = 0;
};

// One transfer in a process of its own, run in `folder`; its note is the longest step.
bench_support::ChildRun TransferInChild(
    const std::string& folder,
    const std::function<store::Outcome(server::Refusal*, server::TransferWatcher*)>& transfer) {
  return bench_support::RunInChild([&](std::string* note) {
    if (chdir(folder.c_str()) != 0) return false;
    server::Refusal refusal;
    LongestStep steps;
    const store::Outcome status = transfer(&refusal, &steps);
    steps.Step();
    const bool done = status.ok() && !refusal.refused();
    *note = done ? std::to_string(steps.longest_ms()) : status.ToString();
    return done;
  });
}

// Reports one child's measures for the iteration, and the largest of them all.
void Measured(benchmark::State& state, const bench_support::ChildRun& run, double* peak_rss) {
  state.SetIterationTime(run.seconds);
  *peak_rss = std::max(*peak_rss, run.peak_rss_kib);
}

void BM_CopyFiles_Practice(benchmark::State& state) {
  const PracticeFolder& practice = Practice();
  double peak_rss = 0;
  for (auto _ : state) {
    CopyFolder copy;
    const bench_support::ChildRun run = bench_support::RunInChild([&](std::string*) {
      for (const std::string& file : PracticeFolder::Files()) {
        if (!bench_support::CopyAndFlush(practice.path() + "/" + file, copy.path() + "/" + file)) return false;
      }
      return true;
    });
    if (!run.ok) {
      state.SkipWithError("the copy failed");
      return;
    }
    Measured(state, run, &peak_rss);
  }
  state.counters["peak_rss_kib"] = peak_rss;
}
BENCHMARK(BM_CopyFiles_Practice)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Import_Practice(benchmark::State& state) {
  if (const std::string why = bench_support::ServerDatabase::Unavailable(); !why.empty()) {
    state.SkipWithError(("skipped: " + why).c_str());
    return;
  }
  const PracticeFolder& practice = Practice();
  double peak_rss = 0;
  double longest = 0;
  for (auto _ : state) {
    bench_support::ServerDatabase db;
    const bench_support::ChildRun run = TransferInChild(practice.path(), [&](auto* refusal, auto* watcher) {
      server::Connection connection(db.owner_settings());
      return server::Import(connection, storage::RealFileSystem(), refusal, watcher);
    });
    if (!run.ok) {
      state.SkipWithError(("the import failed: " + run.note).c_str());
      return;
    }
    Measured(state, run, &peak_rss);
    longest = std::max(longest, std::stod(run.note));
  }
  state.counters["peak_rss_kib"] = peak_rss;
  state.counters["longest_statement_ms"] = longest;
}
BENCHMARK(BM_Import_Practice)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Export_Practice(benchmark::State& state) {
  if (const std::string why = bench_support::ServerDatabase::Unavailable(); !why.empty()) {
    state.SkipWithError(("skipped: " + why).c_str());
    return;
  }
  const PracticeFolder& practice = Practice();
  bench_support::ServerDatabase db;
  const bench_support::ChildRun imported = TransferInChild(practice.path(), [&](auto* refusal, auto* watcher) {
    server::Connection connection(db.owner_settings());
    return server::Import(connection, storage::RealFileSystem(), refusal, watcher);
  });
  if (!imported.ok) {
    state.SkipWithError("the import before the export failed");
    return;
  }
  double peak_rss = 0;
  double longest = 0;
  for (auto _ : state) {
    CopyFolder copy;
    const bench_support::ChildRun run = TransferInChild(copy.path(), [&](auto* refusal, auto* watcher) {
      server::Connection connection(db.settings());
      return server::Export(connection, storage::RealFileSystem(), refusal, watcher);
    });
    if (!run.ok) {
      state.SkipWithError(("the export failed: " + run.note).c_str());
      return;
    }
    Measured(state, run, &peak_rss);
    longest = std::max(longest, std::stod(run.note));
  }
  state.counters["peak_rss_kib"] = peak_rss;
  state.counters["longest_statement_ms"] = longest;
}
BENCHMARK(BM_Export_Practice)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunWithWidgets(
      argc, argv,
      {
          {"sale (wall time a sale), 8 desks selling at once vs one desk alone", "BM_ServerSale/real_time/threads:8",
           "BM_ServerSale/real_time/threads:1", 1.5},
          {"Ver la lista, 32767 clients + 1 appended, server vs files", "BM_VerLista_Server/32767",
           "BM_VerLista_Files/32767", 3.0},
          {"importar 32767 clients, 32767 products, 10^6 sales + lines vs a plain copy",
           "BM_Import_Practice/iterations:2/manual_time", "BM_CopyFiles_Practice/iterations:3/manual_time", 3.0},
          {"exportar of the same vs a plain copy", "BM_Export_Practice/iterations:2/manual_time",
           "BM_CopyFiles_Practice/iterations:3/manual_time", 3.0},
          {"importar: peak resident memory (KiB) vs the plain copy's", "BM_Import_Practice/iterations:2/manual_time",
           "BM_CopyFiles_Practice/iterations:3/manual_time", 2.0, false, "peak_rss_kib"},
          {"exportar: peak resident memory (KiB) vs the plain copy's", "BM_Export_Practice/iterations:2/manual_time",
           "BM_CopyFiles_Practice/iterations:3/manual_time", 2.0, false, "peak_rss_kib"},
      },
      {
          {"importar: longest statement (bound: longest step), <= 10% of the limit",
           "BM_Import_Practice/iterations:2/manual_time", "longest_statement_ms", kStatementLimitMs / 10, "ms"},
          {"exportar: longest statement (bound: longest step), <= 10% of the limit",
           "BM_Export_Practice/iterations:2/manual_time", "longest_statement_ms", kStatementLimitMs / 10, "ms"},
      });
}
