#pragma once
// Where a running test cluster is (tests/e2e/pg_cluster.py writes it): the key=value
// lines of its folder's cluster.txt. Standard library only, so that the benchmarks,
// which start a cluster of their own the same way, read it too.

#include <map>
#include <string>

namespace testing_support {

inline constexpr const char* kClusterVariable = "QUELVARO_PG_CLUSTER";

using ClusterRecord = std::map<std::string, std::string>;

// The record of the cluster folder; empty when there is none.
ClusterRecord ReadClusterRecord(const std::string& folder);

// "host=... port=... user=...": the cluster's superuser, without a database.
std::string ClusterConninfo(const ClusterRecord& record);

}  // namespace testing_support
