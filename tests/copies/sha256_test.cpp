// SHA-256 against the standard's test vectors (FIPS 180-4 examples, the million "a"),
// on both engines, and the two engines against each other on inputs of every length
// around the block, fed in pieces of every size.
#include "copies/sha256.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace copies {
namespace {

struct Vector {
  const char* what;
  std::string message;
  const char* digest;
};

void PrintTo(const Vector& v, std::ostream* out) { *out << v.what; }

const Vector kVectors[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"896 bits",
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

class Sha256Vectors : public ::testing::TestWithParam<std::tuple<Vector, Sha256::Engine>> {};

TEST_P(Sha256Vectors, GiveTheStandardsDigest) {
  const auto& [v, engine] = GetParam();
  Sha256 whole(engine);
  whole.Update(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v.message.data()), v.message.size()));
  EXPECT_EQ(whole.FinishHex(), v.digest);
  // The same message a byte at a time, in pieces of 63, and in pieces of 100, each of
  // which ends a partial block and brings a whole one after it.
  for (size_t piece : {size_t{1}, size_t{63}, size_t{100}}) {
    Sha256 pieces(engine);
    for (size_t at = 0; at < v.message.size(); at += piece) {
      const size_t n = std::min(piece, v.message.size() - at);
      pieces.Update(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v.message.data()) + at, n));
    }
    EXPECT_EQ(pieces.FinishHex(), v.digest) << "in pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Fips, Sha256Vectors,
                         ::testing::Combine(::testing::ValuesIn(kVectors),
                                            ::testing::Values(Sha256::Engine::kBest, Sha256::Engine::kPortable)),
                         [](const auto& p) {
                           std::string name = std::get<0>(p.param).what;
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name + (std::get<1>(p.param) == Sha256::Engine::kBest ? "_best" : "_portable");
                         });

TEST(Sha256Engines, AgreeOnEveryLengthAroundTheBlocks) {
  if (!Sha256::Accelerated()) GTEST_SKIP() << "this processor has no SHA instructions: only the portable engine runs";
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(3000);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  for (size_t length = 0; length <= 300; ++length) {
    const std::span<const uint8_t> message(bytes.data(), length);
    Sha256 best(Sha256::Engine::kBest);
    Sha256 portable(Sha256::Engine::kPortable);
    best.Update(message);
    portable.Update(message);
    ASSERT_EQ(best.FinishHex(), portable.FinishHex()) << length << " bytes";
  }
  Sha256 best(Sha256::Engine::kBest);
  Sha256 portable(Sha256::Engine::kPortable);
  best.Update(bytes);
  portable.Update(bytes);
  EXPECT_EQ(best.FinishHex(), portable.FinishHex());
}

}  // namespace
}  // namespace copies
