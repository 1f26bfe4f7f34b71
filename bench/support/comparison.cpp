/*
 * Runs the registered benchmarks, keeps their results by printed name and then judges them against
 * limits. The reporter passes the runs on to the console table while it stores times in seconds
 * and user counters. RunAndCompare looks the names up afterwards, so a pair with a missing or
 * failed benchmark is printed as not run. The file baseline and the scratch folder that file
 * benchmarks work in are here too.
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
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregates such as a mean are left out, and so are runs that ended in SkipWithError. With
      // repetitions the last one stays, as they share one key.
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        // The adjusted time is per iteration and in the run's own unit: 250 in milliseconds
        // becomes 250 / 1e9 * 1e6 = 0.25 seconds.
        seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e9 * multiplier(run.time_unit);
        for (const auto& [name, counter] : run.counters) counters_[run.benchmark_name()][name] = counter.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& seconds() const { return seconds_; }
  // A benchmark's user counter; false when that benchmark did not report it.
  bool Counter(const std::string& benchmark, const std::string& name, double* value) const {
    const auto run = counters_.find(benchmark);
    if (run == counters_.end()) return false;
    const auto counter = run->second.find(name);
    if (counter == run->second.end()) return false;
    *value = counter->second;
    return true;
  }

 private:
  static double multiplier(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1.0;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kSecond:
        return 1e9;
    }
    return 1.0;
  }
  std::map<std::string, double> seconds_;
  std::map<std::string, std::map<std::string, double>> counters_;
};

}  // namespace

int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons, const std::vector<Bound>& bounds) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-72s %10s %10s %8s %7s  %s\n", "comparison (same run)", "measured", "baseline", "ratio", "limit",
              "result");
  for (const Comparison& c : comparisons) {
    double measured = 0;
    double baseline = 0;
    bool found = false;
    if (c.counter.empty()) {
      auto m = reporter.seconds().find(c.measured);
      auto b = reporter.seconds().find(c.baseline);
      found = m != reporter.seconds().end() && b != reporter.seconds().end();
      if (found) {
        measured = m->second;
        baseline = b->second;
      }
    } else {
      found = reporter.Counter(c.measured, c.counter, &measured) && reporter.Counter(c.baseline, c.counter, &baseline);
    }
    if (!found) {
      std::printf("%-72s %s\n", c.what.c_str(), "(not run)");
      continue;
    }
    // faster_by turns the ratio round so that it reads as a speed-up: 5 ms against a baseline of
    // 1000 ms gives 200x and meets a limit of 100. Without it, 30 ms against 20 ms gives 1.5x and
    // meets a limit of 3.
    const double ratio = c.faster_by ? baseline / measured : measured / baseline;
    const bool met = c.faster_by ? ratio >= c.limit : ratio <= c.limit;
    if (c.counter.empty()) {
      std::printf("%-72s %8.2fms %8.2fms %7.2fx %s%5.1fx  %s\n", c.what.c_str(), measured * 1e3, baseline * 1e3, ratio,
                  c.faster_by ? ">=" : "<=", c.limit, met ? "met" : "NOT MET");
    } else {
      std::printf("%-72s %10.0f %10.0f %7.2fx %s%5.1fx  %s  (%s)\n", c.what.c_str(), measured, baseline, ratio,
                  c.faster_by ? ">=" : "<=", c.limit, met ? "met" : "NOT MET", c.counter.c_str());
    }
  }
  for (const Bound& b : bounds) {
    double value = 0;
    if (!reporter.Counter(b.benchmark, b.counter, &value)) {
      std::printf("%-72s %s\n", b.what.c_str(), "(not run)");
      continue;
    }
    std::printf("%-72s %8.0f%s %8.0f%s %17s  %s\n", b.what.c_str(), value, b.unit.c_str(), b.most, b.unit.c_str(), "",
                value <= b.most ? "met" : "NOT MET");
  }
  std::printf("cores: %u\n", std::thread::hardware_concurrency());
  benchmark::Shutdown();
  return 0;
}

void BaselineReadWriteFlush(benchmark::State& state) {
  BenchDir dir;
  // One file written before the loop serves every iteration, since the measured work only reads
  // it. A sort benchmark has to write its file anew each time.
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
  // mkdtemp writes the name it made over the X's in place, so pattern then holds the real folder.
  std::string pattern = base + "/quelvaro-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  // The working directory belongs to the whole process, so a second BenchDir alive at the same
  // time must end before the first.
  std::filesystem::current_path(path_);
}

BenchDir::~BenchDir() {
  // The folder is left before it is removed, and a relative path_ resolves again from here. The
  // error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace bench_support
