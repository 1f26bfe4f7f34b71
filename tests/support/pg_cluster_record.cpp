#include "support/pg_cluster_record.h"

#include <fstream>

namespace testing_support {

ClusterRecord ReadClusterRecord(const std::string& folder) {
  ClusterRecord record;
  std::ifstream in(folder + "/cluster.txt");
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) record[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return record;
}

std::string ClusterConninfo(const ClusterRecord& record) {
  auto at = [&](const char* key) {
    auto it = record.find(key);
    return it == record.end() ? std::string() : it->second;
  };
  // A cluster with an address is reached there; one without, on its Unix socket.
  const std::string host = at("address").empty() ? at("socket") : at("address");
  return "host=" + host + " port=" + at("port") + " user=" + at("superuser");
}

}  // namespace testing_support
