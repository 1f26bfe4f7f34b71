#pragma once
// The CSV files of the invoices window read back as a spreadsheet in a Spanish locale
// reads them.

#include <string>
#include <vector>

namespace invoices_testing {

using CsvTable = std::vector<std::vector<std::string>>;

// A CSV reader as a spreadsheet's: fields between ";", a quoted field may hold ";",
// quotes (doubled) and line breaks; rows end with CRLF.
inline CsvTable ReadCsv(const std::string& text, std::string* failure) {
  CsvTable rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  bool was_quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && field.empty() && !was_quoted) {
      quoted = was_quoted = true;
    } else if (c == ';') {
      row.push_back(field);
      field.clear();
      was_quoted = false;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      was_quoted = false;
      ++i;
    } else if (c == '\n' || c == '\r' || c == '"') {
      *failure = "a bare line end or quote at byte " + std::to_string(i);
      return rows;
    } else {
      field += c;
    }
  }
  if (quoted || !field.empty() || !row.empty()) *failure = "the last row does not end with CRLF";
  return rows;
}

}  // namespace invoices_testing
