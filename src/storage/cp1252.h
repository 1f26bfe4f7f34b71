#pragma once
// Windows-1252, the one-byte code page of the data files. Texts in the program are
// UTF-8; every byte 0 to 255 stands for exactly one character, so a record read and
// written back is unchanged byte for byte.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

// The Unicode code point that a stored byte stands for. The five bytes that the code
// page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters of the same code.
char32_t Cp1252ToCodePoint(uint8_t byte);

// The byte that holds a code point, or false when the code page has none for it.
bool CodePointToCp1252(char32_t code_point, uint8_t* byte);

bool IsCp1252Text(std::string_view utf8);

// Whether every byte sequence of `text` is a well-formed UTF-8 character.
bool IsUtf8(std::string_view text);

// The stored bytes of a whole text, one for each character; false when the code page
// has no byte for one of them.
bool Utf8ToCp1252(std::string_view utf8, std::vector<uint8_t>* bytes);

std::string Cp1252ToUtf8(std::span<const uint8_t> bytes);

// Stores a UTF-8 text into a field of fixed width: cut at the width, spaces after it.
// A character that the code page cannot hold is stored as '?'.
void StoreFixed(std::string_view utf8, std::span<uint8_t> field);

}  // namespace storage
