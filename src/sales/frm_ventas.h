#pragma once
// The sales window: one invoice at a time, priced from the products file and
// recorded in the sales files with its stock taken off the products.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "gate/folder_gate.h"
#include "storage/file_system.h"
#include "storage/layouts.h"
#include "storage/status.h"

namespace sales {

inline constexpr int kLines = 10;

struct VentasControls {
  controls::Label* lblNumfactura;
  controls::Label* lblFecha;
  controls::ComboBox* cmbClientes;
  controls::ComboBox* cmbCodigoCliente;
  controls::ComboBox* cmbFormapago;
  std::array<controls::TextBox*, kLines> txtCantidad;
  std::array<controls::ComboBox*, kLines> cmbProductos;
  // The one list of product names that the ten product combo boxes show.
  controls::SharedComboList* listaProductos;
  std::array<controls::Label*, kLines> lblUnitario;
  std::array<controls::Label*, kLines> lblSubtotal;
  controls::Label* lblTotal;
  controls::MessageBox* messages;
};

// Shows the catalog windows; the window system side knows how.
class CatalogOpener {
 public:
  virtual ~CatalogOpener() = default;
  virtual void ShowClientes() = 0;
  virtual void ShowProductos() = 0;
  virtual void ShowProveedores() = 0;
};

class frmVentas {
 public:
  frmVentas(const VentasControls& controls, storage::FileSystem& fs, CatalogOpener* opener,
            std::function<std::string()> today);

  void Form_Load();
  void cmdRefresh_Click();
  void cmbClientes_Click();
  void cmdCalcularcosto_Click();
  void cmdVender_Click();
  void cmdFormularioClientes_Click();
  void cmdFormularioProd_Click();
  void cmdProveedores_Click();

 private:
  void Refresh();
  void CargarClientes();
  void CargarProductos();
  // With a sale left half done, the number as the undo of that sale will leave it.
  void ProximaFactura(bool sale_pending);
  // Reads the file behind a list into memory; false, with the user told why, when it cannot.
  bool ReadListFile(const storage::RecordLayout& layout, const char* missing, const char* failure,
                    std::vector<uint8_t>* image, int32_t* count);
  // Prices the ten lines from the products file; false, with the user told why, when it cannot.
  bool CalcularCosto();
  void ShowFailure(const std::string& what, const storage::Status& status, const std::string& after = "");

  VentasControls c_;
  storage::FileSystem& fs_;
  gate::FolderGate gate_;
  CatalogOpener* opener_;
  std::function<std::string()> today_;
};

}  // namespace sales
