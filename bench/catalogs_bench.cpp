// The two catalog actions that walk a whole file, on the real clients window (Qt list
// widget on the offscreen platform), against one plain read of the file plus one write
// and flush of a file of the same size, measured in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "storage/layouts.h"
#include "storage/records.h"
#include "store/file_store.h"
#include "support/clients_window.h"
#include "support/comparison.h"
#include "support/data_files.h"
#include "support/qt_bench_main.h"
#include "ui/catalog_form.h"

namespace {

using bench_support::BenchDir;
using namespace storage;

constexpr int kLarge = storage::kMostCatalogRecords;  // the fullest catalog

void BM_Baseline_ReadWriteFlush(benchmark::State& state) { bench_support::BaselineReadWriteFlush(state); }
BENCHMARK(BM_Baseline_ReadWriteFlush)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// "Ver la lista" after a client was added: in order but for the last record, the
// list already filled.
void BM_VerLista_OneAppended(benchmark::State& state) {
  BenchDir dir;
  const auto image = bench_support::SortedClients(static_cast<int>(state.range(0)), 3000, true);
  bench_support::WriteFile("clientes.dat", image);
  store::FileStore data(RealFileSystem());
  bench_support::ClientsWindow window(data);
  window.Press("cmdVerlista");
  for (auto _ : state) {
    state.PauseTiming();
    bench_support::WriteFile("clientes.dat", image);
    state.ResumeTiming();
    window.Press("cmdVerlista");
  }
  if (window.form->ListBox("List1").Count() != state.range(0)) state.SkipWithError("list not filled");
}
BENCHMARK(BM_VerLista_OneAppended)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// "Dar de baja el item señalado" on a record in the middle, answered Yes: the copy,
// the listing after it and "Limpiar".
void BM_Bajas_AnsweredYes(benchmark::State& state) {
  BenchDir dir;
  const auto image = bench_support::SortedClients(static_cast<int>(state.range(0)), 3000, false);
  store::FileStore data(RealFileSystem());
  bench_support::ClientsWindow window(data);
  ui::QtListBox& list = window.form->ListBox("List1");
  for (auto _ : state) {
    state.PauseTiming();
    bench_support::WriteFile("clientes.dat", image);
    window.Press("cmdVerlista");
    list.SetSelectedIndex(list.Count() / 2);
    state.ResumeTiming();
    window.Press("cmdBajas");
  }
  if (list.Count() != state.range(0) - 1) state.SkipWithError("record not deleted");
}
BENCHMARK(BM_Bajas_AnsweredYes)->Arg(kLarge)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunWithWidgets(argc, argv,
                                       {
                                           {"Ver la lista, 32767 clients in order + 1 appended vs read+write+flush",
                                            "BM_VerLista_OneAppended/32767", "BM_Baseline_ReadWriteFlush/32767", 5.0},
                                           {"Dar de baja (Yes), 32767 clients vs read+write+flush",
                                            "BM_Bajas_AnsweredYes/32767", "BM_Baseline_ReadWriteFlush/32767", 5.0},
                                       });
}
