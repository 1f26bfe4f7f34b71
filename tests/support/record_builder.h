#pragma once
// Record bytes for tests and benchmarks, built from the record layouts of the data
// files: each text cut at its field's width or padded with spaces up to it, in
// Windows-1252, the way the program stores a field. Standard library and storage only,
// so that the benchmarks can use it without GoogleTest.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/layouts.h"

namespace testing_support {

// A record of `layout` holding these texts in field order; fields left out hold spaces.
std::vector<uint8_t> Record(const storage::RecordLayout& layout, const std::vector<std::string>& fields);
// Records one after the other, as a file holds them.
std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& records);
// A text followed by spaces up to `width` characters, as a field holds it.
std::string Padded(const std::string& utf8, size_t width);
// The layouts of the five data files, in the order the program's folder lists them.
const std::vector<const storage::RecordLayout*>& DataFileLayouts();
// The layout of the data file of this name ("clientes.dat").
const storage::RecordLayout& LayoutOfFile(const std::string& file_name);

}  // namespace testing_support
