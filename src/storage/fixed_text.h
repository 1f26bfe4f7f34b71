#pragma once
// A text field of fixed width, held as the bytes it has on disk.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "storage/cp1252.h"
#include "storage/text.h"

namespace storage {

template <size_t W>
class FixedText {
 public:
  static constexpr size_t kWidth = W;

  // Cut at W characters, or followed by spaces up to W.
  void Assign(std::string_view utf8) { StoreFixed(utf8, bytes_); }
  // All W characters, trailing spaces included.
  std::string Text() const { return Cp1252ToUtf8(bytes_); }
  std::string Trimmed() const { return Trim(Text()); }

  std::span<const uint8_t, W> bytes() const { return bytes_; }
  std::span<uint8_t, W> bytes() { return bytes_; }

 private:
  // A field never read nor assigned holds NUL characters, not spaces.
  std::array<uint8_t, W> bytes_{};
};

}  // namespace storage
