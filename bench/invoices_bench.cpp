// The invoices window at a million sales, on its real widgets (offscreen): opened, and a
// search typed into it, each against the plainest work of the same size measured in the
// same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>
#include <random>

#include "storage/records.h"
#include "store/file_store.h"
#include "support/comparison.h"
#include "support/data_files.h"
#include "support/qt_bench_main.h"
#include "support/record_builder.h"
#include "support/silent_messages.h"
#include "ui/facturas_form.h"

namespace {

using bench_support::BenchDir;
using bench_support::SilentMessages;
using namespace storage;

constexpr int kSales = 1000000;
constexpr int kClients = 32767;

class NoPrinter : public controls::Printer {
 public:
  Status Print(const controls::PrintDocument&, controls::Paper, bool* printed) override {
    *printed = false;
    return Status::OK();
  }
  bool ChooseSaveFile(const std::string&, std::string*) override { return false; }
  Status WritePdf(const controls::PrintDocument&, controls::Paper, const std::string&) override { return Status::OK(); }
};

// A practice's files after many years: a million sales over about three years, each of a
// client of the full clients file, with one to three lines.
void WriteFiles() {
  const std::vector<std::string> surnames = bench_support::Surnames(3000);
  std::vector<uint8_t> clients;
  for (int k = 0; k < kClients; ++k) {
    const auto record = testing_support::Record(ClienteLayout(), {std::string("C").append(std::to_string(k)), "Ana",
                                                                  surnames[static_cast<size_t>(k) % surnames.size()]});
    clients.insert(clients.end(), record.begin(), record.end());
  }
  bench_support::WriteFile("clientes.dat", clients);
  bench_support::WriteFile("productos.dat", bench_support::RandomProducts(3000, 3000));
  std::mt19937 random(7);
  std::uniform_int_distribution<int> client(0, kClients - 1);
  const char* const methods[] = {"Efectivo", "Tarjeta", "Débito"};
  std::vector<uint8_t> sales;
  sales.reserve(static_cast<size_t>(kSales) * VentaLayout().length);
  for (int i = 1; i <= kSales; ++i) {
    const int day = i / 1000;  // about a thousand sales a day
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", day % 28 + 1, day / 28 % 12 + 1, 2024 + day / 336);
    const auto record = testing_support::Record(
        VentaLayout(),
        {std::to_string(i), date, std::string("C").append(std::to_string(client(random))), methods[i % 3], "34.5"});
    sales.insert(sales.end(), record.begin(), record.end());
  }
  bench_support::WriteFile("ventas.dat", sales);
  bench_support::WriteFile("detalleventas.dat", bench_support::SaleLines(kSales));
}

// A folder written once for every benchmark of the run, and removed when the run ends.
struct Folder {
  Folder() { WriteFiles(); }
  BenchDir dir;
};
Folder& Files() {
  static Folder folder;
  return folder;
}

ui::FacturasPlace Place(invoices::Reminders* reminders) {
  return {&RealFileSystem(), "", [] { return std::string("03/01/2027"); }, reminders,
          [](QWidget*) -> std::unique_ptr<controls::Printer> { return std::make_unique<NoPrinter>(); }};
}

// What opening the window cannot do without: one plain read of the sales and their lines.
void BM_Baseline_ReadSalesAndLines(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    for (const RecordLayout* layout : {&VentaLayout(), &DetalleVentaLayout()}) {
      std::vector<uint8_t> image;
      int32_t count = 0;
      if (!ReadImage(RealFileSystem(), layout->file_name, layout->length, &image, &count).ok()) {
        state.SkipWithError("read failed");
        return;
      }
      benchmark::DoNotOptimize(image.data());
    }
  }
}
BENCHMARK(BM_Baseline_ReadSalesAndLines)->Unit(benchmark::kMillisecond);

// The window built, loaded (the sales, their lines, the clients and products read, the
// list, the close of the day and the dates shown) and painted.
void BM_OpenWindow(benchmark::State& state) {
  Files();
  SilentMessages messages;
  invoices::Reminders reminders;
  store::FileStore data(RealFileSystem());
  for (auto _ : state) {
    ui::FacturasForm window(data, messages, Place(&reminders));
    window.Load();
    window.show();
    QApplication::processEvents();
    if (window.Table("lstFacturas").RowCount() != kSales) state.SkipWithError("not every sale listed");
  }
  if (messages.shown > 0) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

// What a search cannot do without: one look at every sale's invoice number.
void BM_Baseline_LookAtEverySale(benchmark::State& state) {
  Files();
  std::vector<uint8_t> image;
  int32_t count = 0;
  if (!ReadImage(RealFileSystem(), "ventas.dat", VentaLayout().length, &image, &count).ok()) {
    state.SkipWithError("read failed");
    return;
  }
  for (auto _ : state) {
    int found = 0;
    for (int32_t k = 0; k < count; ++k) found += std::memcmp(image.data() + static_cast<size_t>(k) * 50, "99", 2) == 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Baseline_LookAtEverySale)->Unit(benchmark::kMillisecond);

// A key typed into the search box of the open window: the list narrowed and painted.
void BM_SearchAKey(benchmark::State& state) {
  Files();
  SilentMessages messages;
  invoices::Reminders reminders;
  store::FileStore data(RealFileSystem());
  ui::FacturasForm window(data, messages, Place(&reminders));
  window.Load();
  window.show();
  QApplication::processEvents();
  ui::QtTextBox& search = window.TextBox("txtBuscar");
  search.setFocus();
  const char* const typed[] = {"b", "be", "ben", "be", "b", ""};
  size_t next = 0;
  for (auto _ : state) {
    // As the user types: the box reports the edit, as a key would.
    search.setText(typed[next]);
    emit search.textEdited(search.text());
    QApplication::processEvents();
    next = (next + 1) % std::size(typed);
  }
  if (messages.shown > 0) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_SearchAKey)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunWithWidgets(
      argc, argv,
      {
          {"invoices window opened on 1000000 sales vs reading the sales and their lines", "BM_OpenWindow",
           "BM_Baseline_ReadSalesAndLines", 8.0},
          {"a search key on 1000000 sales vs looking at every sale's number", "BM_SearchAKey",
           "BM_Baseline_LookAtEverySale", 20.0},
      });
}
