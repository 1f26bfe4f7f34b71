#pragma once
// The records of the desks' workload (workload.h): each names itself by its tag, and
// names the record it replaced ("nuevo" for a record of its own).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "storage/layouts.h"
#include "store/sale.h"

namespace server_testing::workload {

inline constexpr const char* kNew = "nuevo";

// The products that the sales' lines name: "Collar" names two records, which both
// lose the quantity; "Bozal" names none.
inline constexpr const char* kSoldProducts[] = {"Vacuna", "Collar", "Pipeta", "Correa", "Bozal"};

// Where a catalog's records keep their tag and the tag of the record they replaced.
struct Catalog {
  const storage::RecordLayout& layout;
  size_t tag_field;
  size_t replaced_field;
};
const Catalog& Client();   // Notas; Animal
const Catalog& Product();  // Vencimiento; CodigoProveedor

std::string TagOf(const Catalog& catalog, std::span<const uint8_t> record);
std::string ReplacedTagOf(const Catalog& catalog, std::span<const uint8_t> record);
void Tag(const Catalog& catalog, std::span<uint8_t> record, const std::string& tag, const std::string& replaced);

std::vector<uint8_t> ClientRecord(const std::string& tag, const std::string& surname, const std::string& replaced);
std::vector<uint8_t> InitialProducts();

// A sale as the sales window hands it over, and the records it must leave.
store::SaleWrite SaleOf(const std::string& invoice, const std::string& tag, const std::vector<store::SaleLine>& lines);
std::vector<uint8_t> VentaRecord(const std::string& invoice, const std::string& tag);
std::vector<uint8_t> LineRecord(const std::string& invoice, const store::SaleLine& line);

}  // namespace server_testing::workload
