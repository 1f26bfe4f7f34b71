#pragma once
// Documents as the windows' logic makes them, with what is hard to set on paper: a
// practice's header with a line longer than any paper, product names longer than their
// column, a sale of ten lines, accents, many rows, more columns than a roll can hold.

#include <string>
#include <vector>

#include "controls/printer.h"

namespace printing_testing {

inline constexpr const char* kLongHeaderLine =
    "Avenida de los Almendros Floridos 1234, 2.º B, 28080 Madrid (entrada por la calle lateral, junto a la farmacia)";
inline constexpr const char* kLongProduct = "Antiparasitario externo en pipeta para perros de 20 a 40 kg (caja de 3)";
// A word that no paper holds on one line, of letters that no other text is made of alone.
inline constexpr const char* kUnbrokenWord =
    "ÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñÑñ";

// The practice's header of four lines, the long one among them.
std::vector<std::string> SampleHeader();

// An invoice with `lines` product lines (up to ten, as a sale holds), the first of
// them kLongProduct, and its total.
controls::PrintDocument SampleInvoice(int lines);

// The day's close: counts, first and last invoice, and a table of totals per payment method.
controls::PrintDocument SampleClose();

// Products running out of date: `rows` rows of five columns (row n's code "Pn", its
// product's last word "Ln" and its stock 1000 + n, texts that no other row holds), and
// the dates that could not be read in a second table.
controls::PrintDocument SampleExpiry(int rows);

// Every text of a document, in order: what the page must show, each whole.
std::vector<std::string> TextsOf(const controls::PrintDocument& document);

}  // namespace printing_testing
