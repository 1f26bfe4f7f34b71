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
  // When set, the two benchmarks' user counter of this name is compared instead of
  // their times (a peak memory, say).
  std::string counter = {};
};

// A figure that a benchmark reports as a user counter, held to a fixed bound (a limit of
// the system's own, such as the server's statement limit).
struct Bound {
  std::string what;
  std::string benchmark;  // benchmark name, as printed
  std::string counter;
  double most;  // the counter may be at most this
  std::string unit;
};

// Runs the registered benchmarks and prints the comparisons and the bounds; returns 0.
int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons,
                  const std::vector<Bound>& bounds = {});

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
