// The copies of a folder's data: a checked copy of a large practice's five files against
// a plain copy of them with flushes, and the sales window's start with and without the
// copy that a start owes beside it (offscreen widgets).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <ctime>
#include <filesystem>
#include <optional>

#include "app/folder_copies.h"
#include "copies/copy_names.h"
#include "copies/make_copy.h"
#include "copies/sha256.h"
#include "storage/layouts.h"
#include "store/file_store.h"
#include "support/comparison.h"
#include "support/data_files.h"
#include "support/qt_bench_main.h"
#include "ui/ventas_form.h"

namespace {

using bench_support::BenchDir;

constexpr int kCatalog = storage::kMostCatalogRecords;  // the fullest catalog
constexpr int kSales = 1000000;

// A practice at the files' limits: the largest catalogs, a million sales and their lines.
void WriteLargePractice() {
  bench_support::WriteFile("clientes.dat", bench_support::RandomClients(kCatalog, 3000));
  bench_support::WriteFile("productos.dat", bench_support::RandomProducts(kCatalog, 3000));
  bench_support::WriteFile("proveedores.dat", {});
  bench_support::WriteFile("ventas.dat", bench_support::Sales(kSales));
  bench_support::WriteFile("detalleventas.dat", bench_support::SaleLines(kSales));
}

class SilentMessages : public controls::MessageBox {
 public:
  controls::MessageAnswer Show(const std::string&, const std::string&, controls::MessageButtons) override {
    ++shown;
    return controls::MessageAnswer::kNo;
  }
  int shown = 0;
};

// What a copy cannot do without: each file read once, written once and flushed.
void BM_PlainCopyWithFlushes(benchmark::State& state) {
  BenchDir dir;
  WriteLargePractice();
  std::filesystem::create_directory("simple");
  for (auto _ : state) {
    for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
      if (!bench_support::CopyAndFlush(layout->file_name, std::string("simple/") + layout->file_name)) {
        state.SkipWithError("the plain copy failed");
        return;
      }
    }
  }
}
BENCHMARK(BM_PlainCopyWithFlushes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The program's copy: hashed, flushed, read back from the disk, compared, its manifest.
void BM_CheckedCopy(benchmark::State& state) {
  BenchDir dir;
  WriteLargePractice();
  int64_t sequence = 0;
  for (auto _ : state) {
    copies::CopyRequest request;
    request.place = copies::kCopiesFolder;
    request.made = std::time(nullptr);
    request.sequence = ++sequence;
    request.make_place = true;
    const copies::CopyOutcome outcome = copies::MakeCopy(storage::RealFileSystem(), copies::CopySource(), request);
    state.PauseTiming();
    if (outcome.result != copies::CopyOutcome::Result::kMade) {
      state.SkipWithError(("the copy failed: " + outcome.failure.ToString()).c_str());
      return;
    }
    (void)copies::RemoveCopy(storage::RealFileSystem(), outcome.folder);
    state.ResumeTiming();
  }
  state.counters["sha_instructions"] = copies::Sha256::Accelerated() ? 1 : 0;
}
BENCHMARK(BM_CheckedCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

// The sales window built, shown and loaded, then its first refresh, as a start runs them;
// with range(0), the start's copy (none there yet, so one is owed) set going after the
// load as the program does, and running beside the refresh.
void BM_SalesWindowStart(benchmark::State& state) {
  BenchDir dir;
  WriteLargePractice();
  const bool with_copy = state.range(0) != 0;
  SilentMessages messages;
  for (auto _ : state) {
    std::optional<app::FolderCopies> copies;
    copies.emplace(storage::RealFileSystem(), with_copy, messages);
    std::unique_ptr<store::Store> data = copies->Watch(std::make_unique<store::FileStore>(storage::RealFileSystem()));
    std::optional<ui::VentasForm> form;
    form.emplace(*data, messages, nullptr, [] { return std::string("22/12/2026"); });
    form->show();
    form->Load();
    copies->AfterLoad();
    form->logic().cmdRefresh_Click();
    QApplication::processEvents();
    state.PauseTiming();
    form.reset();
    copies.reset();  // waits for the copy's end
    if (with_copy && std::filesystem::is_empty(copies::kCopiesFolder)) state.SkipWithError("no copy was made");
    std::filesystem::remove_all(copies::kCopiesFolder);
    state.ResumeTiming();
  }
  if (messages.shown > 0) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_SalesWindowStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunWithWidgets(
      argc, argv,
      {
          {"checked copy of 32767 clients, 32767 products, 10^6 sales vs a plain copy with flushes",
           "BM_CheckedCopy/iterations:5", "BM_PlainCopyWithFlushes/iterations:5", 2.0},
          {"sales window of 10^6 sales shown and refreshed, with the start's copy vs without",
           "BM_SalesWindowStart/1/iterations:5", "BM_SalesWindowStart/0/iterations:5", 1.2},
      });
}
