#pragma once
// A piece of work measured in a process of its own, forked from the benchmark: its wall
// time and its peak resident memory (ru_maxrss), so that two pieces of work forked the
// same way start from the same memory and are compared on what they added to it.

#include <functional>
#include <string>

namespace bench_support {

struct ChildRun {
  bool ok = false;          // the work said it succeeded, and the process ended normally
  double seconds = 0;       // from the fork to the end of the process
  double peak_rss_kib = 0;  // the process's own peak resident memory
  std::string note;         // what the work handed back (a figure, or why it failed)
};

// Runs `work` in a forked process; `work` fills in its note and says whether it succeeded.
ChildRun RunInChild(const std::function<bool(std::string* note)>& work);

}  // namespace bench_support
