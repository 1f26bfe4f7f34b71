#include "storage/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace storage {
namespace {

// A carriage return isn't among the blanks, so it ends a number.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double LimitToFinite(double value) {
  if (std::isnan(value)) return 0.0;
  if (std::isinf(value)) return std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

std::string SubtotalText(std::string_view unit_price, std::string_view quantity) {
  return FormatNumber(LimitToFinite(ParseNumber(unit_price) * ParseNumber(quantity)));
}

double AddAsShown(double total, std::string_view shown) { return LimitToFinite(total + ParseNumber(shown)); }

namespace {

// ParseNumber, and where its reading stopped: *end is the index of the first character
// that is not part of the number (blanks after it are part of it).
double ReadNumber(std::string_view text, size_t* end) {
  // Gather the number's characters without the blanks, then let from_chars (which
  // knows nothing of locales) do the rounding.
  std::string mantissa;  // digits, with at most one point
  bool negative = false;
  bool any_digit = false;
  bool seen_point = false;
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };

  skip_blanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  for (;; ++i) {
    skip_blanks();
    if (i >= text.size()) break;
    char c = text[i];
    if (IsDigit(c)) {
      mantissa.push_back(c);
      any_digit = true;
    } else if (c == '.' && !seen_point) {
      mantissa.push_back('.');
      seen_point = true;
    } else {
      break;
    }
  }
  if (!any_digit) {
    *end = 0;
    return negative ? -0.0 : 0.0;
  }
  *end = i;

  // The exponent counts only when digits follow its letter (and sign).
  long long power = 0;
  std::string exponent;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    auto skip = [&] {
      while (j < text.size() && IsBlank(text[j])) ++j;
    };
    skip();
    bool exponent_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      exponent_negative = text[j] == '-';
      ++j;
    }
    bool exponent_digit = false;
    for (;; ++j) {
      skip();
      if (j >= text.size() || !IsDigit(text[j])) break;
      exponent_digit = true;
      // A huge exponent only needs to stay huge.
      if (power < 100000000) power = power * 10 + (text[j] - '0');
    }
    if (exponent_digit) {
      *end = j;
      if (exponent_negative) power = -power;
      exponent = "e";
      exponent += std::to_string(power);
    } else {
      power = 0;
    }
  }

  std::string number = mantissa + exponent;
  if (number.front() == '.') number.insert(number.begin(), '0');
  double value = 0.0;
  auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)last;
  if (error == std::errc::result_out_of_range) {
    // Overflow or underflow: the decimal exponent of the leading digit tells them apart.
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    long long lead = 0;
    if (first != std::string::npos) {
      lead = first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
    }
    value = first != std::string::npos && power + lead > 0 ? std::numeric_limits<double>::max() : 0.0;
  }
  return negative ? -value : value;
}

}  // namespace

double ParseNumber(std::string_view text) {
  size_t end = 0;
  return ReadNumber(text, &end);
}

bool IsWholeNumber(std::string_view text) {
  size_t end = 0;
  ReadNumber(text, &end);
  if (end == 0) return false;
  for (size_t k = end; k < text.size(); ++k) {
    if (!IsBlank(text[k])) return false;
  }
  return true;
}

std::string FormatNumber(double value) {
  value = LimitToFinite(value);
  if (value == 0.0) return "0";  // negative zero too

  // Round to 15 significant digits first; the form follows the rounded value.
  char buffer[64];
  // Fourteen digits after the point and one before make 15, which turns 0.1 + 0.2 into "0.3".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  std::string scientific(buffer, result.ptr);  // like -1.23450000000000e+07
  bool negative = scientific.front() == '-';
  if (negative) scientific.erase(0, 1);
  size_t e = scientific.find('e');
  int exponent = std::atoi(scientific.c_str() + e + 1);
  std::string digits;  // the 15 significant digits without the point
  for (size_t k = 0; k < e; ++k) {
    if (IsDigit(scientific[k])) digits.push_back(scientific[k]);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // Testing the rounded exponent matters at the edge: 999999999999999.9 rounds to
  // 1.00000000000000e+15 and comes out as 1E+15.
  if (exponent >= 15 || exponent <= -5) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    int magnitude = std::abs(exponent);
    if (magnitude < 10) out += "0";
    out += std::to_string(magnitude);
  } else if (exponent < 0) {
    out += "0.";
    // 0.00012 has exponent -4, so three zeros go between the point and 12.
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else if (digits.size() <= static_cast<size_t>(exponent) + 1) {
    out += digits;
    // Puts back zeros stripped above: 1200 has digits 12 and exponent 3, so two are added.
    out.append(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(exponent) + 1);
    out += '.';
    out += digits.substr(static_cast<size_t>(exponent) + 1);
  }
  return out;
}

}  // namespace storage
