/*
 * Runs the registered benchmarks through a reporter that prints the usual table and also keeps
 * real times in seconds under the printed names; the pairs are then looked up there and printed
 * with their ratios. The shared baseline and the benchmarks' folder are defined here too. BenchDir
 * changes the working directory of the whole process, so relative file names land in it while it
 * lives.
 */
#include "support/comparison.h"

#include "support/data_files.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

namespace bench_support {
namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Aggregate rows and failed runs are not kept, so a failed benchmark ends up as "(not run)" in
  // the comparison. Where a name is repeated, the last run wins.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        // The multiplier takes the run's unit to nanoseconds: 250 ms gives 250 / 1e9 * 1e6 = 0.25
        // s.
        seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e9 * multiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& seconds() const { return seconds_; }

 private:
  static double multiplier(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1.0;
      case benchmark::kMicrosecond: return 1e3;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kSecond: return 1e9;
    }
    return 1.0;
  }
  std::map<std::string, double> seconds_;
};

}  // namespace

int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-72s %10s %10s %8s %7s  %s\n", "comparison (same run)", "measured", "baseline", "ratio", "limit",
              "result");
  for (const Comparison& c : comparisons) {
    auto m = reporter.seconds().find(c.measured);
    auto b = reporter.seconds().find(c.baseline);
    if (m == reporter.seconds().end() || b == reporter.seconds().end()) {
      std::printf("%-72s %s\n", c.what.c_str(), "(not run)");
      continue;
    }
    // 10 ms against a baseline of 4 ms is 2.5x, met under a limit of 3; with faster_by, 2 ms
    // against 300 ms is 150x, met over a limit of 100.
    const double ratio = c.faster_by ? b->second / m->second : m->second / b->second;
    const bool met = c.faster_by ? ratio >= c.limit : ratio <= c.limit;
    std::printf("%-72s %8.2fms %8.2fms %7.2fx %s%5.1fx  %s\n", c.what.c_str(), m->second * 1e3, b->second * 1e3, ratio,
                c.faster_by ? ">=" : "<=", c.limit, met ? "met" : "NOT MET");
  }
  std::printf("cores: %u\n", std::thread::hardware_concurrency());
  benchmark::Shutdown();
  return 0;
}

void BaselineReadWriteFlush(benchmark::State& state) {
  BenchDir dir;
  WriteFile("clientes.dat", SortedClients(static_cast<int>(state.range(0)), 3000, true));
  for (auto _ : state) {
    if (!ReadWriteFlush("clientes.dat", "copia.tmp")) {
      state.SkipWithError("baseline file access failed");
      break;
    }
  }
}

BenchDir::BenchDir() : previous_(std::filesystem::current_path().string()) {
  // Benchmarks measure the disk the program's data would live on, so not /tmp if it is memory.
  std::string base = std::getenv("QUELVARO_BENCH_DIR") ? std::getenv("QUELVARO_BENCH_DIR") : previous_;
  std::string pattern = base + "/quelvaro-bench-XXXXXX";
  // mkdtemp writes the real name over the XXXXXX in place, so pattern holds the folder's path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  std::filesystem::current_path(path_);
}

BenchDir::~BenchDir() {
  // Going back comes first: a relative path_ is right only from previous_, and the folder to be
  // removed should not be the current one.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace bench_support
