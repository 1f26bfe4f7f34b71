/*
 * Sorts fixed-length records inside a byte image by comparing and exchanging pairs, and grows the
 * image where a write passes its end. The record count and the loop's limit both come from the
 * image's length through the same half-to-even rounding.
 */
#include "support/exchange_loop.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "storage/cp1252.h"

namespace testing_support {

int64_t RoundHalfEven(double q) {
  const double floor = std::floor(q);
  const double fraction = q - floor;
  // 2.5 has the even floor 2 and stays 2; 3.5 has the odd floor 3 and becomes 4.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) return static_cast<int64_t>(floor) + 1;
  return static_cast<int64_t>(floor);
}

int64_t RoundedCount(int64_t length, size_t record_length) {
  return RoundHalfEven(static_cast<double>(length) / static_cast<double>(record_length));
}

Image ReadRecord(const Image& image, int64_t n, size_t record_length) {
  Image record(record_length, ' ');
  const size_t offset = static_cast<size_t>(n - 1) * record_length;
  for (size_t i = 0; i < record_length && offset + i < image.size(); ++i) record[i] = image[offset + i];
  return record;
}

void WriteRecord(Image& image, int64_t n, const Image& record) {
  const size_t offset = static_cast<size_t>(n - 1) * record.size();
  if (image.size() < offset + record.size()) image.resize(offset + record.size(), ' ');
  std::copy(record.begin(), record.end(), image.begin() + static_cast<ptrdiff_t>(offset));
}

std::string KeyText(const Image& record, KeyField key) {
  return storage::Cp1252ToUtf8(std::span<const uint8_t>(record.data() + key.offset, key.width));
}

Image ExchangeSorted(Image image, size_t record_length, KeyField key) {
  // With 350 bytes and records of 100, 2.5 rounds to 2 while the count is 4, so records 3 and 4
  // are not compared with each other. An empty image gives -1 and no pass.
  const int64_t last = RoundHalfEven(static_cast<double>(image.size()) / static_cast<double>(record_length) - 1.0);
  for (int64_t i = 1; i <= last; ++i) {
    // An exchange with a partial last record pads it to full length, so the image may have grown
    // since the last pass.
    const int64_t n = RoundedCount(static_cast<int64_t>(image.size()), record_length);
    for (int64_t j = i + 1; j <= n; ++j) {
      const Image first = ReadRecord(image, i, record_length);
      const Image second = ReadRecord(image, j, record_length);
      if (KeyText(second, key) < KeyText(first, key)) {
        WriteRecord(image, i, second);
        WriteRecord(image, j, first);
      }
    }
  }
  return image;
}

}  // namespace testing_support
