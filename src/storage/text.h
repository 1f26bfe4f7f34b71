#pragma once

#include <string>
#include <string_view>

namespace storage {

// Removes leading and trailing spaces (code 32) only; tabs and NUL characters stay.
std::string Trim(std::string_view text);

}  // namespace storage
