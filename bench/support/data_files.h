#pragma once
// Data files of realistic size and shape for the benchmarks.

#include <cstdint>
#include <string>
#include <vector>

namespace bench_support {

// A pool of `distinct` surnames, like a practice's client list has.
std::vector<std::string> Surnames(int distinct);

// `count` clients with surnames from the pool, in the order the name sort leaves; with
// `one_appended`, the last one is a random client added after the last listing.
std::vector<uint8_t> SortedClients(int count, int distinct, bool one_appended);
std::vector<uint8_t> RandomClients(int count, int distinct);
// `count` products named from a pool, in random order, with price and stock.
std::vector<uint8_t> RandomProducts(int count, int distinct);
// `count` sales with invoice numbers 1..count.
std::vector<uint8_t> Sales(int count);
// The lines of Sales(sales): one to three of each sale, two on average.
std::vector<uint8_t> SaleLines(int sales);

// The plainest use of a file of this size: one read of it, one write of a copy and a
// flush of that copy. False when the system refused any step.
bool ReadWriteFlush(const std::string& from, const std::string& copy);

// A plain copy of a file of any size, as `cp` makes it: through a buffer of a mebibyte,
// then a flush of the copy. False when the system refused any step.
bool CopyAndFlush(const std::string& from, const std::string& copy);

// Writes and flushes a whole file.
void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace bench_support
