#include "storage/name_sort.h"

#include <algorithm>
#include <deque>
#include <numeric>

#include "storage/cp1252.h"
#include "storage/record_file.h"
#include "storage/replace_by_rewrite.h"

namespace storage {

int CompareNameKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    char32_t x = Cp1252ToCodePoint(a[i]);
    char32_t y = Cp1252ToCodePoint(b[i]);
    return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::vector<int32_t> ExchangeSortOrder(std::span<const int32_t> ranks, bool skip_last_step) {
  const int32_t n = static_cast<int32_t>(ranks.size());
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  if (n < 2) return order;
  const int32_t distinct = *std::max_element(ranks.begin(), ranks.end()) + 1;

  // smaller_before[i]: how many records before i have a smaller key (Fenwick tree over ranks).
  std::vector<int32_t> tree(distinct + 1, 0);
  std::vector<int32_t> smaller_before(n);
  for (int32_t i = 0; i < n; ++i) {
    int32_t sum = 0;
    for (int32_t r = ranks[i]; r > 0; r -= r & -r) sum += tree[r];
    smaller_before[i] = sum;
    for (int32_t r = ranks[i] + 1; r <= distinct; r += r & -r) ++tree[r];
  }

  // Members of each key group, in file order, and where each group starts.
  std::vector<int32_t> group_start(distinct + 1, 0);
  for (int32_t r : ranks) ++group_start[r + 1];
  std::partial_sum(group_start.begin(), group_start.end(), group_start.begin());
  std::vector<int32_t> members(n);
  {
    std::vector<int32_t> fill(group_start.begin(), group_start.end() - 1);
    for (int32_t i = 0; i < n; ++i) members[fill[ranks[i]]++] = i;
  }

  // Within a group of m smaller records, the sort's passes over the smaller records each
  // rotate the group's members by one; a member joins once the passes have gone past
  // the smaller records that stand before it.
  std::deque<int32_t> line;
  auto rotate = [&line](int64_t steps) {
    if (line.empty()) return;
    for (steps %= static_cast<int64_t>(line.size()); steps > 0; --steps) {
      line.push_back(line.front());
      line.pop_front();
    }
  };
  for (int32_t v = 0; v < distinct; ++v) {
    const int32_t begin = group_start[v];
    const int32_t end = group_start[v + 1];
    const int64_t smaller = begin;
    line.clear();
    int64_t passes = 0;
    for (int32_t k = begin; k < end;) {
      const int64_t joins_after = smaller_before[members[k]];
      rotate(joins_after - passes);
      passes = joins_after;
      for (; k < end && smaller_before[members[k]] == joins_after; ++k) line.push_back(members[k]);
    }
    rotate(smaller - passes);
    std::copy(line.begin(), line.end(), order.begin() + begin);
  }

  // Without the last outer step the two last records keep the order the step before
  // left them in: swapped from the final order unless the file's last record was the
  // single greatest key.
  if (skip_last_step) {
    const int32_t a = order[n - 2];
    const int32_t b = order[n - 1];
    if (ranks[a] < ranks[b] && b != n - 1) std::swap(order[n - 2], order[n - 1]);
  }
  return order;
}

Status OrdenarArchivo(FileSystem& fs, const std::string& file_name, const std::string& temp_file,
                      const RecordLayout& layout, std::vector<uint8_t>* image_after) {
  const size_t length = layout.length;
  std::vector<uint8_t> image;
  int32_t count = 0;
  {
    RecordFile file(fs);
    Status status = file.Open(file_name, length);
    if (status.ok()) status = file.ReadAll(&image);
    if (status.ok()) status = CountFor(file_name, static_cast<int64_t>(image.size()), length, &count);
    Status closed = file.Close();
    if (status.ok()) status = closed;
    if (!status.ok()) return status;
  }
  const int64_t last = RoundHalfEven(static_cast<double>(image.size()) / static_cast<double>(length) - 1.0);

  std::vector<int32_t> order;
  if (last > 0 && count >= 2) {
    const FieldInfo& key = layout.fields[layout.name_field];
    std::vector<std::vector<uint8_t>> records(count);
    for (int32_t i = 0; i < count; ++i) records[i] = RecordOfImage(image, i + 1, length);
    auto key_of = [&](int32_t i) { return std::span<const uint8_t>(records[i]).subspan(key.offset, key.width); };

    std::vector<int32_t> by_key(count);
    std::iota(by_key.begin(), by_key.end(), 0);
    std::stable_sort(by_key.begin(), by_key.end(),
                     [&](int32_t a, int32_t b) { return CompareNameKeys(key_of(a), key_of(b)) < 0; });
    std::vector<int32_t> ranks(count);
    int32_t rank = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (i > 0 && CompareNameKeys(key_of(by_key[i - 1]), key_of(by_key[i])) != 0) ++rank;
      ranks[by_key[i]] = rank;
    }
    order = ExchangeSortOrder(ranks, last == count - 2);

    bool moved = false;
    for (int32_t p = 0; p < count && !moved; ++p) moved = order[p] != p;
    if (moved) {
      // Unmoved records keep their own bytes (a half record at the end stays half);
      // moved ones are written whole, as the exchange would have written them.
      std::vector<uint8_t> sorted;
      sorted.reserve(std::max(image.size(), static_cast<size_t>(count) * length));
      for (int32_t p = 0; p < count; ++p) {
        if (order[p] == p) {
          size_t from = static_cast<size_t>(p) * length;
          size_t to = std::min(image.size(), from + length);
          sorted.insert(sorted.end(), image.begin() + from, image.begin() + to);
        } else {
          sorted.insert(sorted.end(), records[order[p]].begin(), records[order[p]].end());
        }
      }
      // Bytes beyond the last counted record are never read nor written by the sort.
      const size_t counted = static_cast<size_t>(count) * length;
      if (image.size() > counted) sorted.insert(sorted.end(), image.begin() + counted, image.end());
      Status status = ReplaceWithImage(fs, file_name, temp_file, sorted);
      if (!status.ok()) return status;
      image.swap(sorted);
    }
  }
  if (image_after) image_after->swap(image);
  return Status::OK();
}

}  // namespace storage
