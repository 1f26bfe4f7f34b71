/*
 * Keeps what lies between the first and last non-space; text without any gives an empty string.
 */
#include "storage/text.h"

namespace storage {

std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace storage
