#pragma once
// The name sort of the catalogs as a plain loop on a file image, two records at a time,
// with the record-file rules written out on their own: the judge that the fast sort of
// the program is held to (by the unit tests, the fault sweep and the fuzz target).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Image = std::vector<uint8_t>;

// Offset and width of the 25-character name field of a catalog record.
struct KeyField {
  size_t offset;
  size_t width;
};

// q rounded to the nearest integer, a tie to the even one.
int64_t RoundHalfEven(double q);
// Length / L rounded so: the record count of a file of that length.
int64_t RoundedCount(int64_t length, size_t record_length);
// Record n (from 1), padded with spaces where the file ends early.
Image ReadRecord(const Image& image, int64_t n, size_t record_length);
// Writes record n, filling a gap before it with spaces.
void WriteRecord(Image& image, int64_t n, const Image& record);
// The name field of a record as UTF-8 text; comparing these compares code points.
std::string KeyText(const Image& record, KeyField key);

// The exchange loop as the catalogs have always run it on the file: `last` computed
// once, before the outer loop, and rounded on its own (not the count minus 1); for
// i = 1 to last, the count afresh, for j = i + 1 to it: read both records, exchange
// them when key j < key i.
Image ExchangeSorted(Image image, size_t record_length, KeyField key);

}  // namespace testing_support
