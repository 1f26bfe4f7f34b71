#include "storage/name_sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <numeric>
#include <string_view>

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

namespace {

// Each byte's place in code-point order, so that comparing transformed keys byte by
// byte (memcmp) compares the characters they stand for.
const std::array<uint8_t, 256>& CodePointRanks() {
  static const std::array<uint8_t, 256> ranks = [] {
    std::array<uint8_t, 256> bytes;
    std::iota(bytes.begin(), bytes.end(), 0);
    std::sort(bytes.begin(), bytes.end(),
              [](uint8_t a, uint8_t b) { return Cp1252ToCodePoint(a) < Cp1252ToCodePoint(b); });
    std::array<uint8_t, 256> rank{};
    for (int i = 0; i < 256; ++i) rank[bytes[i]] = static_cast<uint8_t>(i);
    return rank;
  }();
  return ranks;
}

// Dense ranks of the records' keys: equal keys, equal ranks; lesser keys, lesser ranks.
// Catalogs hold many equal names, so the keys are grouped by hashing and only the
// distinct ones are sorted.
std::vector<int32_t> KeyRanks(std::span<const uint8_t> records, int32_t count, size_t length, const FieldInfo& key) {
  const auto& rank_of = CodePointRanks();
  const size_t width = key.width;
  std::vector<uint8_t> keys(static_cast<size_t>(count) * width);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* from = records.data() + static_cast<size_t>(i) * length + key.offset;
    uint8_t* to = keys.data() + static_cast<size_t>(i) * width;
    for (size_t c = 0; c < width; ++c) to[c] = rank_of[from[c]];
  }
  auto key_at = [&](int32_t i) {
    return std::string_view(reinterpret_cast<const char*>(keys.data()) + static_cast<size_t>(i) * width, width);
  };

  // Open addressing over record indexes; a slot holds the first record of its key + 1.
  size_t slots = 16;
  while (slots < static_cast<size_t>(count) * 2) slots *= 2;
  std::vector<int32_t> table(slots, 0);
  std::vector<int32_t> group(count);
  std::vector<int32_t> firsts;  // the first record of each distinct key
  for (int32_t i = 0; i < count; ++i) {
    const std::string_view k = key_at(i);
    size_t slot = std::hash<std::string_view>{}(k) & (slots - 1);
    while (table[slot] != 0 && key_at(table[slot] - 1) != k) slot = (slot + 1) & (slots - 1);
    if (table[slot] == 0) {
      table[slot] = i + 1;
      group[i] = static_cast<int32_t>(firsts.size());
      firsts.push_back(i);
    } else {
      group[i] = group[table[slot] - 1];
    }
  }
  std::vector<int32_t> by_key(firsts.size());
  std::iota(by_key.begin(), by_key.end(), 0);
  std::sort(by_key.begin(), by_key.end(), [&](int32_t a, int32_t b) { return key_at(firsts[a]) < key_at(firsts[b]); });
  std::vector<int32_t> rank_of_group(firsts.size());
  for (size_t r = 0; r < by_key.size(); ++r) rank_of_group[by_key[r]] = static_cast<int32_t>(r);
  for (int32_t& g : group) g = rank_of_group[g];
  return group;
}

// Reorders whole records in place so that position p holds the record that stood at order[p].
void PermuteRecords(std::span<uint8_t> records, const std::vector<int32_t>& order, size_t length) {
  std::vector<bool> done(order.size(), false);
  std::vector<uint8_t> held(length);
  for (size_t start = 0; start < order.size(); ++start) {
    if (done[start] || order[start] == static_cast<int32_t>(start)) continue;
    std::memcpy(held.data(), records.data() + start * length, length);
    size_t p = start;
    while (static_cast<size_t>(order[p]) != start) {
      std::memcpy(records.data() + p * length, records.data() + static_cast<size_t>(order[p]) * length, length);
      done[p] = true;
      p = static_cast<size_t>(order[p]);
    }
    std::memcpy(records.data() + p * length, held.data(), length);
    done[p] = true;
  }
}

}  // namespace

std::vector<int32_t> NameOrder(std::span<const uint8_t> records, int32_t count, const RecordLayout& layout) {
  if (count < 2) {
    std::vector<int32_t> order(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    return order;
  }
  return ExchangeSortOrder(KeyRanks(records, count, layout.length, layout.fields[layout.name_field]), false);
}

Status OrdenarArchivo(FileSystem& fs, const std::string& file_name, const std::string& temp_file,
                      const RecordLayout& layout, std::vector<uint8_t>* image_after, int32_t* count_after,
                      bool* replaced) {
  if (replaced) *replaced = false;
  const size_t length = layout.length;
  std::vector<uint8_t> image;
  int32_t count = 0;
  Status status = ReadImage(fs, file_name, length, &image, &count);
  if (!status.ok()) return status;
  const int64_t last = RoundHalfEven(static_cast<double>(image.size()) / static_cast<double>(length) - 1.0);
  const size_t counted = static_cast<size_t>(count) * length;

  if (last > 0 && count >= 2) {
    // The records as the sort reads them: a half record at the end reads padded with spaces.
    const size_t original_length = image.size();
    if (original_length < counted) image.resize(counted, ' ');
    const std::vector<int32_t> order =
        ExchangeSortOrder(KeyRanks(image, count, length, layout.fields[layout.name_field]), last == count - 2);

    bool moved = false;
    for (int32_t p = 0; p < count && !moved; ++p) moved = order[p] != p;
    if (moved) {
      // Moved records are written whole, as the exchange writes them; bytes beyond the
      // last counted record are never read nor written by the sort, and a half record
      // that stays at the end stays half.
      PermuteRecords(std::span<uint8_t>(image).first(counted), order, length);
      if (original_length < counted && order[count - 1] == count - 1) image.resize(original_length);
      bool sorted_in_place = false;
      status = ReplaceWithImage(fs, file_name, temp_file, image, &sorted_in_place);
      if (replaced) *replaced = sorted_in_place;
      // Only a sorted file that has not taken the data file's place leaves it as it was.
      if (!status.ok() && !sorted_in_place) return status;
    } else {
      image.resize(original_length);
    }
  }
  if (image_after) image_after->swap(image);
  if (count_after) *count_after = count;
  return status;
}

}  // namespace storage
