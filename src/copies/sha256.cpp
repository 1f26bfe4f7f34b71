/*
 * Computes SHA-256 over bytes given in pieces of any size. Update gathers them into 64-byte
 * blocks, holding a short rest in pending_, and Compress folds whole blocks into state_ through
 * one of two routines that must leave the same state. Finish sends the padding through Update and
 * writes the state out with the high byte of each word first. The routine is chosen once, in the
 * constructor.
 */
#include "copies/sha256.h"

#include <algorithm>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// Says only that the compiler can build the routine; whether the processor can run it is asked at
// run time by HasShaInstructions.
#define QUELVARO_SHA_INSTRUCTIONS 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace copies {
namespace {

constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<uint32_t, 8> kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// `n` must be from 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
constexpr uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Put together byte by byte, so neither the machine's byte order nor alignment matters: 01 02 03
// 04 gives 0x01020304.
uint32_t BigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void CompressPortable(std::array<uint32_t, 8>& state, const uint8_t* blocks, size_t count) {
  for (size_t b = 0; b < count; ++b, blocks += 64) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) w[i] = BigEndian(blocks + 4 * i);
    // Each word needs earlier ones, so this runs upward: w[16] comes from w[0], w[1], w[9] and
    // w[14]. The sums wrap at 32 bits, as the algorithm requires.
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], bb = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
      const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & bb) ^ (a & c) ^ (bb & c));
      // The order of these moves matters: each variable takes its neighbour's value before that
      // neighbour is overwritten, and `a` comes last.
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = bb;
      bb = a;
      a = t1 + t2;
    }
    state[0] += a;
    state[1] += bb;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

#ifdef QUELVARO_SHA_INSTRUCTIONS

// SSSE3 and SSE4.1 are asked for besides SHA because the byte shuffle, the alignr and the blend
// need them. Their bits are read before the second query overwrites `c`.
bool HasShaInstructions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = c & (1u << 9);
  const bool sse41 = c & (1u << 19);
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  const bool sha = b & (1u << 29);
  return ssse3 && sse41 && sha;
}

// The state is kept as the instructions want it: ABEF and CDGH. Each group of four
// rounds takes four words of the message schedule, the later ones made from the
// earlier groups by SHA256MSG1 and SHA256MSG2.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressWithInstructions(std::array<uint32_t, 8>& state,
                                                                          const uint8_t* blocks, size_t count) {
  // Reverses the bytes within each 32-bit word, doing for four words at once what BigEndian does
  // for one.
  const __m128i byte_order = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The names list the lanes from the highest down: loading a, b, c, d puts a lowest, hence dcba.
  // 0xB1 swaps neighbours and 0x1B reverses all four, so hgfe then holds e, f, g, h from the top,
  // and the halves join as abef and cdgh.
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  hgfe = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, hgfe, 8);
  __m128i cdgh = _mm_blend_epi16(hgfe, cdab, 0xF0);

  for (size_t b = 0; b < count; ++b, blocks += 64) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i words[4];
    for (int group = 0; group < 16; ++group) {
      // The four entries form a ring: `w` still holds the words of group - 4, which the schedule
      // needs, and then takes the new ones. In group 4, words[0] goes from w0..w3 to w16..w19.
      __m128i& w = words[group % 4];
      if (group < 4) {
        w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * group)), byte_order);
      } else {
        const __m128i& previous = words[(group + 3) % 4];                       // group - 1
        const __m128i& before_previous = words[(group + 2) % 4];                // group - 2
        const __m128i mixed = _mm_sha256msg1_epu32(w, words[(group + 1) % 4]);  // groups - 4 and - 3
        // In group 4 the alignr picks w9 to w12, the w[i - 7] of the portable loop; msg1 has added
        // the s0 terms and msg2 adds the s1 terms.
        w = _mm_sha256msg2_epu32(_mm_add_epi32(mixed, _mm_alignr_epi8(previous, before_previous, 4)), previous);
      }
      __m128i message = _mm_add_epi32(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * group])));
      // Each instruction does two rounds with the two low words of `message`; 0x0E brings the
      // upper two down for the second. After two rounds the old ABEF is the new CDGH, so the
      // variables swap roles, and after four the names fit again.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
      message = _mm_shuffle_epi32(message, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }

  // Undoes the reordering done at the start, since `state` must hold a to h in order between
  // calls.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}

#endif

}  // namespace

bool Sha256::Accelerated() {
#ifdef QUELVARO_SHA_INSTRUCTIONS
  // The processor is asked at the first call only; the answer is kept for all later hashes.
  static const bool has = HasShaInstructions();
  return has;
#else
  return false;
#endif
}

Sha256::Sha256(Engine engine) : accelerated_(engine == Engine::kBest && Accelerated()), state_(kInitial) {}

void Sha256::Compress(const uint8_t* blocks, size_t count) {
#ifdef QUELVARO_SHA_INSTRUCTIONS
  if (accelerated_) {
    CompressWithInstructions(state_, blocks, count);
    return;
  }
#endif
  CompressPortable(state_, blocks, count);
}

void Sha256::Update(std::span<const uint8_t> bytes) {
  total_bytes_ += bytes.size();
  if (pending_size_ > 0) {
    const size_t taken = std::min(bytes.size(), pending_.size() - pending_size_);
    std::memcpy(pending_.data() + pending_size_, bytes.data(), taken);
    pending_size_ += taken;
    bytes = bytes.subspan(taken);
    // The block is still short and all of `bytes` is taken. Going on would set pending_size_ to 0
    // and lose what is held.
    if (pending_size_ < pending_.size()) return;
    Compress(pending_.data(), 1);
    pending_size_ = 0;
  }
  const size_t whole = bytes.size() / 64;
  // Whole blocks go straight from the caller's bytes, which is right only because pending_ is
  // empty by now.
  if (whole > 0) Compress(bytes.data(), whole);
  bytes = bytes.subspan(whole * 64);
  std::memcpy(pending_.data(), bytes.data(), bytes.size());
  pending_size_ = bytes.size();
}

std::array<uint8_t, 32> Sha256::Finish() {
  // Taken before Update below counts the padding as well.
  const uint64_t bits = total_bytes_ * 8;
  // 72 is the longest tail: with 56 bytes pending, 0x80, 63 zeros and 8 length bytes fill up to
  // 128. With 55 pending there are no zeros and 9 bytes reach 64.
  std::array<uint8_t, 72> tail{};
  tail[0] = 0x80;
  // The padding ends the message at 56 bytes past a block's start, then the length.
  const size_t zeros = (pending_size_ < 56 ? 56 - pending_size_ : 120 - pending_size_) - 1;
  for (int i = 0; i < 8; ++i) tail[1 + zeros + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  const uint64_t length_before = total_bytes_;
  // The tail always ends on a block's boundary, so this leaves nothing pending and state_ is
  // final.
  Update(std::span<const uint8_t>(tail.data(), 1 + zeros + 8));
  total_bytes_ = length_before;
  std::array<uint8_t, 32> digest;
  for (int i = 0; i < 8; ++i) {
    for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<uint8_t>(state_[i] >> (24 - 8 * k));
  }
  return digest;
}

std::string Sha256::FinishHex() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : Finish()) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

std::string Sha256Hex(std::span<const uint8_t> bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return hash.FinishHex();
}

}  // namespace copies
