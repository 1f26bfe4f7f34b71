#pragma once
// Benchmarks here are judged against a baseline measured in the same run. Each
// executable registers its benchmarks, then names the pairs to compare; the report
// prints the ordinary table followed by one line per pair with the ratio and its limit.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench_support {

struct Comparison {
  std::string what;
  std::string measured;  // benchmark name, as printed
  std::string baseline;  // benchmark name, as printed
  double limit;          // the measured time may be at most limit x the baseline's (or, if
                         // faster_by is set, the baseline at least limit x the measured)
  bool faster_by = false;
};

// Runs the registered benchmarks and prints the comparisons; returns 0.
int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons);

// The baseline of the file benchmarks: one plain read of a clients file of range(0)
// records and one write and flush of a copy of it.
void BaselineReadWriteFlush(benchmark::State& state);

// A fresh empty folder for the benchmark's files, made the working directory.
class BenchDir {
 public:
  BenchDir();
  ~BenchDir();
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;

 private:
  std::string previous_;
  std::string path_;
};

}  // namespace bench_support
