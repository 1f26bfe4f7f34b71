#pragma once
// One small sale and the files around it, for every test that records a sale without
// its window: invoice 1 and two products on disk; the sale is invoice 2 with two
// lines, the second product's stock going from 10 to 8.

#include <string>
#include <vector>

#include "store/file_sale.h"

namespace testing_support {

class SampleSale {
 public:
  SampleSale();
  // ventas.dat and productos.dat as they are before the sale; no other file.
  void WriteFilesBefore() const;
  void ExpectUnchanged(const std::string& context = {}) const;
  void ExpectRecorded(const std::string& context = {}) const;
  // True when the working folder holds exactly the files of before the sale.
  bool IsUnchanged() const;
  bool IsRecorded() const;

  const store::SaleWrite& sale() const { return sale_; }
  const std::vector<uint8_t>& ventas_before() const { return ventas_; }
  const std::vector<uint8_t>& productos_before() const { return productos_; }

 private:
  struct Files {
    std::vector<uint8_t> ventas;
    std::vector<uint8_t> detalle;
    std::vector<uint8_t> productos;
    std::vector<std::string> names;
  };
  static Files Here();
  Files Before() const;
  Files After() const;
  static void ExpectEqual(const Files& expected, const std::string& context);

  std::vector<uint8_t> ventas_;
  std::vector<uint8_t> productos_;
  std::vector<uint8_t> productos_after_;
  std::vector<std::vector<uint8_t>> detalle_after_;  // the lines' records as stored
  store::SaleWrite sale_;
};

}  // namespace testing_support
