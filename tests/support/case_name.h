#pragma once
// Names for the cases of a parameterised test, made from the text each case is about:
// "12,50" becomes "c07_12_50". The case's index keeps two cases with the same text
// apart, and only letters, digits and '_' remain, as GoogleTest and CTest require.

#include <cctype>
#include <cstddef>
#include <string>

namespace testing_support {

inline std::string CaseName(size_t index, const std::string& text) {
  std::string name = "c" + std::string(index < 10 ? "0" : "") + std::to_string(index);
  if (!text.empty()) name += '_';
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      name += static_cast<char>(c);
    } else if (name.back() != '_') {
      name += '_';
    }
  }
  return name;
}

}  // namespace testing_support
