// The name sort that every catalog listing runs, against a plain read + write + flush
// of a file of the same size, and against the exchange loop done on the file itself.

#include <benchmark/benchmark.h>

#include <random>

#include "storage/layouts.h"
#include "storage/records.h"
#include "support/comparison.h"
#include "support/data_files.h"

namespace {

using bench_support::BenchDir;
using namespace storage;

constexpr int kLarge = storage::kMostCatalogRecords;  // the fullest catalog

void BM_Baseline_ReadWriteFlush(benchmark::State& state) { bench_support::BaselineReadWriteFlush(state); }
BENCHMARK(BM_Baseline_ReadWriteFlush)->Arg(kLarge)->Arg(2000)->Unit(benchmark::kMillisecond);

// Sorts a fresh copy of the image, on disk, at every iteration.
void SortEachTime(benchmark::State& state, const std::vector<uint8_t>& image) {
  BenchDir dir;
  for (auto _ : state) {
    state.PauseTiming();
    bench_support::WriteFile("clientes.dat", image);
    state.ResumeTiming();
    if (!OrdenarArchivo(RealFileSystem(), "clientes.dat", "temp.tmp", ClienteLayout()).ok()) {
      state.SkipWithError("sort failed");
      break;
    }
  }
}

// In order but for one client appended at the end: what a listing after "Dar de alta" meets.
void BM_Sort_OneAppended(benchmark::State& state) {
  SortEachTime(state, bench_support::SortedClients(static_cast<int>(state.range(0)), 3000, true));
}
BENCHMARK(BM_Sort_OneAppended)->Arg(kLarge)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Sort_RandomManyEqualKeys(benchmark::State& state) {
  SortEachTime(state, bench_support::RandomClients(static_cast<int>(state.range(0)), 3000));
}
BENCHMARK(BM_Sort_RandomManyEqualKeys)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// The exchange loop on the file itself, every read and write a separate file access.
void BM_ExchangeLoopOnDisk_OneAppended(benchmark::State& state) {
  BenchDir dir;
  const auto image = bench_support::SortedClients(static_cast<int>(state.range(0)), 3000, true);
  for (auto _ : state) {
    state.PauseTiming();
    bench_support::WriteFile("clientes.dat", image);
    state.ResumeTiming();
    RecordFile file(RealFileSystem());
    (void)file.Open("clientes.dat", sizeof(RegistroCliente));
    int32_t n = 0;
    (void)file.Count(&n);
    const int32_t last = n - 1;
    RegistroCliente first;
    RegistroCliente second;
    for (int32_t i = 1; i <= last; ++i) {
      (void)file.Count(&n);
      for (int32_t j = i + 1; j <= n; ++j) {
        (void)file.Read(i, first);
        (void)file.Read(j, second);
        if (CompareNameKeys(second.Apellido.bytes(), first.Apellido.bytes()) < 0) {
          (void)file.Write(i, second);
          (void)file.Write(j, first);
        }
      }
    }
    (void)file.Flush();
    (void)file.Close();
  }
}
BENCHMARK(BM_ExchangeLoopOnDisk_OneAppended)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunAndCompare(
      argc, argv,
      {
          {"name sort, 32767 clients in order + 1 appended vs read+write+flush", "BM_Sort_OneAppended/32767",
           "BM_Baseline_ReadWriteFlush/32767", 3.0},
          {"name sort, 32767 clients in random order (3000 surnames) vs read+write+flush",
           "BM_Sort_RandomManyEqualKeys/32767", "BM_Baseline_ReadWriteFlush/32767", 3.0},
          {"exchange loop on disk vs name sort, 2000 clients in order + 1 appended", "BM_Sort_OneAppended/2000",
           "BM_ExchangeLoopOnDisk_OneAppended/2000/iterations:1", 100.0, true},
      });
}
