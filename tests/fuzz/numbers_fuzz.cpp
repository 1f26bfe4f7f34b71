// Number texts: any bytes read as a finite number, and every number written reads
// back to a value that is written the same way.

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "storage/numbers.h"

namespace {

using fuzzing::Check;

void CheckWrittenReadsBack(double value) {
  const std::string text = storage::FormatNumber(value);
  Check(!text.empty() && text.front() != ' ', "a written number is empty or starts with a space");
  const double back = storage::ParseNumber(text);
  Check(std::isfinite(back), "a written number reads back as infinite or NaN");
  Check(storage::FormatNumber(back) == text, "a written number reads back to a value written otherwise");
  // 15 significant digits, fewer where a subnormal value has fewer.
  if (std::isfinite(value))
    Check(std::fabs(back - value) <= std::fabs(value) * 1e-14 + 1e-307, "a written number moved");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double parsed = storage::ParseNumber(text);
  Check(std::isfinite(parsed), "ParseNumber gave a value that is not finite");
  CheckWrittenReadsBack(parsed);
  // The same bytes as a double, whatever its value: infinities and NaN included.
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    CheckWrittenReadsBack(value);
    CheckWrittenReadsBack(storage::LimitToFinite(value * 10.0));
  }
  return 0;
}
