#pragma once
// A message box for the benchmarks that answers at once and counts what it was shown, so
// that a message shows as a failed benchmark, not as a hang.

#include <string>

#include "controls/controls.h"

namespace bench_support {

class SilentMessages : public controls::MessageBox {
 public:
  controls::MessageAnswer Show(const std::string&, const std::string&, controls::MessageButtons) override {
    ++shown;
    return controls::MessageAnswer::kNo;
  }
  int shown = 0;
};

}  // namespace bench_support
