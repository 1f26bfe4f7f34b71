// The sales window's refresh and a whole sale, on the real widgets (offscreen).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>

#include "storage/layouts.h"
#include "storage/records.h"
#include "store/file_store.h"
#include "support/comparison.h"
#include "support/data_files.h"
#include "support/qt_bench_main.h"
#include "support/silent_messages.h"
#include "ui/spanish_collation.h"
#include "ui/ventas_form.h"
#include "ui/window_designs.h"

namespace {

using bench_support::BenchDir;
using bench_support::SilentMessages;
using namespace storage;

constexpr int kLarge = storage::kMostCatalogRecords;  // the fullest catalog

// Both catalogs are written at the full 32767 records under relative names, so a BenchDir has to
// be in place before the call.
void WriteCatalogs() {
  bench_support::WriteFile("clientes.dat", bench_support::RandomClients(kLarge, 3000));
  bench_support::WriteFile("productos.dat", bench_support::RandomProducts(kLarge, 3000));
}

// What the refresh cannot do without: read both files once and sort their names.
void BM_Baseline_ReadAndCollate(benchmark::State& state) {
  BenchDir dir;
  WriteCatalogs();
  for (auto _ : state) {
    for (const RecordLayout* layout : {&ClienteLayout(), &ProductoLayout()}) {
      RecordFile file(RealFileSystem());
      std::vector<uint8_t> image;
      // The checks short-circuit, so a failed open is never followed by a read. On failure the
      // return leaves both loops at once, where a break would end only the inner one.
      if (!file.Open(layout->file_name, layout->length).ok() || !file.ReadAll(&image).ok() || !file.Close().ok()) {
        state.SkipWithError("read failed");
        return;
      }
      std::vector<std::pair<QCollatorSortKey, int>> keys;
      // The file has no count of its own here: it comes from the image's size, and the integer
      // division drops an incomplete record at the end.
      const size_t count = image.size() / layout->length;
      keys.reserve(count);
      for (size_t k = 0; k < count; ++k) {
        std::span<const uint8_t> record(image.data() + k * layout->length, layout->length);
        const QString name = QString::fromStdString(Trim(FieldText(*layout, record, layout->name_field)));
        // Each name's collation key is computed once, so the sort compares ready keys instead of
        // collating both strings at every comparison. The index ties a key to its record.
        keys.emplace_back(ui::SpanishSortKey(name), static_cast<int>(k));
      }
      // Stable, so records whose names collate as equal stay in file order.
      std::stable_sort(keys.begin(), keys.end(),
                       [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
      // Nothing reads the sorted keys, so without this the compiler could drop the work being
      // timed.
      benchmark::DoNotOptimize(keys.data());
    }
  }
}
BENCHMARK(BM_Baseline_ReadAndCollate)->Unit(benchmark::kMillisecond);

void BM_Refresh(benchmark::State& state) {
  BenchDir dir;
  WriteCatalogs();
  bench_support::WriteFile("ventas.dat", bench_support::Sales(1000));
  SilentMessages messages;
  store::FileStore data(RealFileSystem());
  ui::VentasForm form(data, messages, nullptr, [] { return std::string("22/12/2026"); });
  // The first load stays outside the loop, so the timings hold only refreshes of a window already
  // filled.
  form.Load();
  for (auto _ : state) form.logic().cmdRefresh_Click();
  // Checked once after the loop, yet the count covers the load and every iteration, so a single
  // message discards the result.
  if (messages.shown > 0) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond);

// A sale of ten lines, its refresh included, after `range(0)` earlier sales.
void BM_Sale(benchmark::State& state) {
  BenchDir dir;
  WriteCatalogs();
  bench_support::WriteFile("ventas.dat", bench_support::Sales(static_cast<int>(state.range(0))));
  SilentMessages messages;
  store::FileStore data(RealFileSystem());
  ui::VentasForm form(data, messages, nullptr, [] { return std::string("22/12/2026"); });
  form.Load();
  const auto& names = form.SharedList(ui::kProductListName);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 10; ++i) {
      // Steps of 997 spread the ten lines over the list: with 32767 names they pick 0, 997, 1994
      // up to 8973, all different. The remainder keeps the index in range on a shorter list.
      form.ComboBox("cmbProductos", i).SetSelectedIndex(i * 997 % names.Count());
      form.TextBox("txtCantidad", i).SetText("1");
    }
    // Filling in the lines stays off the clock, which runs only for the click that sells.
    state.ResumeTiming();
    form.logic().cmdVender_Click();
  }
  if (messages.shown > 0) state.SkipWithError("a message was shown");
}
// The two arguments become the names BM_Sale/1000 and BM_Sale/1000000, which main compares, so a
// change here must be made there too.
BENCHMARK(BM_Sale)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunWithWidgets(
      argc, argv,
      {
          {"refresh, 32767 clients + 32767 products vs reading both and collating", "BM_Refresh",
           "BM_Baseline_ReadAndCollate", 5.0},
          {"sale of ten lines with its refresh, 1000000 vs 1000 earlier sales", "BM_Sale/1000000", "BM_Sale/1000", 1.5},
      });
}
