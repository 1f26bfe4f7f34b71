#pragma once
// The sales window: one invoice at a time, priced from the products file and
// recorded in the sales files with its stock taken off the products.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "gate/folder_gate.h"
#include "storage/layouts.h"
#include "storage/status.h"
#include "store/store.h"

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
  frmVentas(const VentasControls& controls, store::Store& data, CatalogOpener* opener,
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
  // What a step of the refresh found: the data could not be reached at all, or it went on.
  enum class Step { kDone, kUnreachable };

  void Refresh();
  // Each reads nothing where an earlier step found the data out of reach.
  Step CargarClientes(Step step);
  Step CargarProductos(Step step);
  // With a sale left half done, the number as the undo of that sale will leave it.
  void ProximaFactura(bool sale_pending);
  // Reads the records behind a list; false, with the user told why, when it cannot.
  bool ReadListRecords(const storage::RecordLayout& layout, const char* missing, const char* failure,
                       store::Records* records, Step* step);
  // Prices the ten lines from the products file; false, with the user told why, when it cannot.
  bool CalcularCosto();

  VentasControls c_;
  store::Store& data_;
  gate::FolderGate gate_;
  CatalogOpener* opener_;
  std::function<std::string()> today_;
};

}  // namespace sales
