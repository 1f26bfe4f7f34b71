/*
 * Converts text between UTF-8 and Windows-1252 one character at a time, with a Unicode code point
 * as the step in between. NextCodePoint moves on by at least one byte whatever it meets, so the
 * loops built on it end on malformed input too. Towards the code page a table is searched for the
 * byte; the other way the byte indexes the same table and AppendUtf8 writes the result.
 */
#include "storage/cp1252.h"

#include <array>

namespace storage {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough: the code points come from Cp1252ToCodePoint, and the largest in its
// table is 0x2122. 0x20AC, for one, becomes E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one UTF-8 character at text[*pos]; a malformed sequence yields U+FFFD for its first byte.
char32_t NextCodePoint(std::string_view text, size_t* pos) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(*pos);
  int extra;
  // 0xC0 and 0xC1 could only begin overlong forms, so they end in the last branch, as does a stray
  // continuation byte.
  if (lead < 0x80) {
    extra = 0;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
  } else {
    ++*pos;
    return 0xFFFD;
  }
  if (*pos + extra >= text.size()) {
    ++*pos;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead: the mask is 0x1F, 0x0F or 0x07 for one, two or three
  // further bytes.
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const uint8_t next = byte(*pos + i);
    if ((next & 0xC0) != 0x80) {
      ++*pos;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, surrogates and values past Unicode's end: E0 80 80 decodes to 0, below
  // the 0x800 that three bytes must reach.
  if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++*pos;
    return 0xFFFD;
  }
  *pos += extra + 1;
  return c;
}

}  // namespace

char32_t Cp1252ToCodePoint(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// 0x80 to 0x9F are left to the search: 0x81 is found at index 1 and keeps its value, while 0x80
// has no byte, since byte 0x80 holds 0x20AC.
bool CodePointToCp1252(char32_t code_point, uint8_t* byte) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    *byte = static_cast<uint8_t>(code_point);
    return true;
  }
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == code_point) {
      *byte = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

bool IsCp1252Text(std::string_view utf8) {
  std::vector<uint8_t> bytes;
  return Utf8ToCp1252(utf8, &bytes);
}

// On failure `bytes` keeps the characters converted before the one refused.
bool Utf8ToCp1252(std::string_view utf8, std::vector<uint8_t>* bytes) {
  bytes->clear();
  size_t pos = 0;
  uint8_t byte;
  while (pos < utf8.size()) {
    // U+FFFD from a malformed sequence is as unstorable as a real one.
    if (!CodePointToCp1252(NextCodePoint(utf8, &pos), &byte)) return false;
    bytes->push_back(byte);
  }
  return true;
}

bool IsUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t at = pos;
    // A malformed sequence gives U+FFFD for one byte; a real U+FFFD is three bytes long.
    if (NextCodePoint(text, &pos) == 0xFFFD && pos == at + 1) return false;
  }
  return true;
}

std::string Cp1252ToUtf8(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) AppendUtf8(Cp1252ToCodePoint(b), out);
  return out;
}

void StoreFixed(std::string_view utf8, std::span<uint8_t> field) {
  size_t used = 0;
  size_t pos = 0;
  while (used < field.size() && pos < utf8.size()) {
    uint8_t byte;
    if (!CodePointToCp1252(NextCodePoint(utf8, &pos), &byte)) byte = '?';
    field[used++] = byte;
  }
  for (; used < field.size(); ++used) field[used] = ' ';
}

}  // namespace storage
