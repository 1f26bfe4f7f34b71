// The name sort, differentially: any file bytes as a catalog file, sorted by the
// program and by the plain exchange loop, must come out byte for byte the same; and
// the order worked out from key ranks must be the loop's order of those ranks.

#include <algorithm>
#include <numeric>
#include <vector>

#include "fuzz_support.h"
#include "storage/records.h"
#include "support/exchange_loop.h"
#include "support/in_memory_file_system.h"

namespace {

using fuzzing::Check;
using testing_support::Image;

const storage::RecordLayout& CatalogLayout(int k) {
  switch (k) {
    case 0:
      return storage::ClienteLayout();
    case 1:
      return storage::ProductoLayout();
    default:
      return storage::ProveedorLayout();
  }
}

void CheckFileSort(const storage::RecordLayout& layout, const Image& bytes) {
  testing_support::InMemoryFileSystem folder;
  folder.Put(layout.file_name, bytes);
  Image after;
  const storage::Status status = storage::OrdenarArchivo(folder, layout.file_name, "temp.tmp", layout, &after);
  Check(status.ok(), "the sort failed on a working folder that cannot fail");
  const storage::FieldInfo& name = layout.fields[layout.name_field];
  const Image expected = testing_support::ExchangeSorted(bytes, layout.length, {name.offset, name.width});
  const auto contents = folder.contents();
  Check(contents.size() == 1, "the sort left another file beside the catalog's");
  Check(contents.at(layout.file_name) == expected, "the sort differs from the exchange loop");
  Check(after == expected, "the sort hands back other bytes than it left");
}

// Ranks 0..distinct-1 from the bytes, each used at least once.
void CheckRankOrder(const Image& bytes, bool skip_last) {
  std::vector<int32_t> ranks;
  for (uint8_t b : bytes) ranks.push_back(b % 8);
  std::vector<int32_t> present(ranks);
  std::sort(present.begin(), present.end());
  present.erase(std::unique(present.begin(), present.end()), present.end());
  for (auto& r : ranks) r = static_cast<int32_t>(std::lower_bound(present.begin(), present.end(), r) - present.begin());

  const int n = static_cast<int>(ranks.size());
  std::vector<int32_t> order(ranks.size());
  std::iota(order.begin(), order.end(), 0);
  for (int i = 0; i < (skip_last ? n - 2 : n - 1); ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (ranks[order[j]] < ranks[order[i]]) std::swap(order[i], order[j]);
    }
  }
  Check(storage::ExchangeSortOrder(ranks, skip_last) == order, "the order of ranks differs from the loop's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Input in(data, size);
  const uint8_t choice = in.Byte();
  Image bytes = in.Rest();
  // Equal names are where the exchange loop's order is hard to work out: half of the
  // inputs are names written in an alphabet of four characters, Ñ among them.
  const storage::RecordLayout& layout = CatalogLayout(choice % 3);
  if (choice & 0x80) {
    static const uint8_t kAlphabet[] = {' ', 'A', 'B', 0xD1};
    const storage::FieldInfo& name = layout.fields[layout.name_field];
    for (size_t i = 0; i < bytes.size(); ++i) {
      const size_t at = i % layout.length;
      if (at >= name.offset && at < name.offset + name.width) bytes[i] = kAlphabet[bytes[i] % 4];
    }
  }
  CheckFileSort(layout, bytes);
  if (bytes.size() <= 256) CheckRankOrder(bytes, (choice & 0x40) != 0);
  return 0;
}
