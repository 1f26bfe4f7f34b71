#pragma once
// SHA-256 (FIPS 180-4), the check of every file of a copy. The program's own, in plain
// C++, with the processor's SHA instructions where an x86 processor has them (three to
// five times faster, which keeps a copy's reading back near the cost of the copy).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace copies {

class Sha256 {
 public:
  enum class Engine {
    kBest,      // the processor's SHA instructions where it has them, else plain C++
    kPortable,  // plain C++ always (the tests hold the two to the same results)
  };

  explicit Sha256(Engine engine = Engine::kBest);

  void Update(std::span<const uint8_t> bytes);
  // The digest of everything given so far; the hash is then spent.
  std::array<uint8_t, 32> Finish();
  // The same as 64 lower-case hexadecimal digits.
  std::string FinishHex();

  // Whether kBest uses the processor's instructions on this machine.
  static bool Accelerated();

 private:
  void Compress(const uint8_t* blocks, size_t count);

  bool accelerated_;
  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> pending_{};
  size_t pending_size_ = 0;
  uint64_t total_bytes_ = 0;
};

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace copies
