#pragma once
// What the fuzz targets share: reading choices off the front of an input, a check that
// stops the run with its reason, and a fault of the test file system picked by input.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/fault_injecting_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzzing {

// A broken promise: libFuzzer keeps the input, the corpus run fails.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
inline void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// Takes bytes off the front of the input; past its end every read gives zeros.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint64_t Number(int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(Byte()) << (8 * i);
    return value;
  }
  std::vector<uint8_t> Bytes(size_t most) {
    const size_t n = most < size_ - pos_ ? most : size_ - pos_;
    std::vector<uint8_t> out(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return out;
  }
  std::vector<uint8_t> Rest() { return Bytes(size_ - pos_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Two bytes: half of the first values arm no fault; the others pick a way of failing,
// the call it hits and the error.
inline testing_support::Fault FaultFrom(Input& in) {
  const uint8_t kind = in.Byte();
  const uint8_t at = in.Byte();
  if (kind < 128) return {};
  static const int kErrors[] = {EACCES, ENOSPC, EIO, EFBIG};
  testing_support::Fault fault;
  fault.kind = static_cast<testing_support::FaultKind>(kind % 5);
  fault.at = at % 64 + 1;
  fault.error = kErrors[(kind / 5) % 4];
  fault.partial_bytes = (kind / 20) % 100;
  return fault;
}

}  // namespace fuzzing
