#pragma once
// Numbers are stored and shown as text. These two functions are the only way in and out.

#include <string>
#include <string_view>

namespace storage {

// The number at the start of a text: optional sign, digits, one optional point with
// digits, optional exponent (E or D, optional sign, digits). Spaces, tabs and line
// feeds are skipped wherever they stand; any other character ends the number. A text
// without a leading number gives 0. Never infinite nor NaN: a magnitude past the
// range of a double reads as the largest finite double of its sign.
double ParseNumber(std::string_view text);

// Whether the text is one number and nothing else, as ParseNumber reads it (blanks
// aside), so that its value says all that the text says: "12.5", " -3 ", "1E+20" are;
// "", "12,50", "2 unidades", "1E" and "abc" are not.
bool IsWholeNumber(std::string_view text);

// The general text form: no thousands separator, a point before the fraction, at most
// 15 significant digits without trailing zeros, exponent form for magnitudes of 1E+15
// and more or below 1E-04. Infinities come out as the largest finite value of their
// sign, so every text written here reads back with ParseNumber.
std::string FormatNumber(double value);

// Arithmetic results are kept finite the same way before they are shown or stored.
double LimitToFinite(double value);

// A sale's sums, as the sales window works them out and whoever checks them must too:
// a line's subtotal is its unit price times its quantity, shown in the general form;
// a total adds each amount as it is shown, read back from its text.
std::string SubtotalText(std::string_view unit_price, std::string_view quantity);
double AddAsShown(double total, std::string_view shown);

}  // namespace storage
