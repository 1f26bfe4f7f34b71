#pragma once
// The sales window: one invoice at a time, priced from the products file and
// recorded in the sales files with its stock taken off the products.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/controls.h"
#include "gate/folder_gate.h"
#include "storage/layouts.h"
#include "storage/status.h"
#include "store/store.h"

namespace sales {

// The product lines of a sale, the window's rows (its design draws as many).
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

// Shows the windows that the sales window's buttons reach (the catalogs and the
// invoices), by the name their design gives them ("frmClientes"); the window system side
// knows how.
class WindowOpener {
 public:
  virtual ~WindowOpener() = default;
  virtual void Show(std::string_view window_name) = 0;
};

class frmVentas {
 public:
  frmVentas(const VentasControls& controls, store::Store& data, WindowOpener* opener,
            std::function<std::string()> today);

  void Form_Load();
  void cmdRefresh_Click();
  void cmbClientes_Click();
  void cmdCalcularcosto_Click();
  void cmdVender_Click();
  void cmdFormularioClientes_Click();
  void cmdFormularioProd_Click();
  void cmdProveedores_Click();
  // "Facturas": the invoices window (invoices/frm_facturas.h).
  void cmdFacturas_Click();

 private:
  // What a step of the refresh found: the data could not be reached at all, or it went on.
  enum class Step { kDone, kUnreachable };
  // What reading the records behind a list found.
  enum class ListRead { kRead, kMissing, kFailed };

  void Refresh();
  // Each reads nothing where an earlier step found the data out of reach.
  Step CargarClientes(Step step);
  Step CargarProductos(Step step);
  // With a sale left half done, the number as the undo of that sale will leave it (the
  // store does not count that sale).
  void ProximaFactura();
  // Reads the records behind a list, telling the user why when it cannot.
  ListRead ReadListRecords(const storage::RecordLayout& layout, const char* missing, const char* failure,
                           store::Records* records, Step* step);
  // Prices the ten lines from the products file; false, with the user told `lead` and
  // why, when it cannot.
  bool CalcularCosto(const char* lead);
  // Tells the user what became of this sale, shown as invoice `shown`, and of an
  // earlier one whose outcome was unknown (`earlier`, as the gate found it).
  void TellSaleResult(const store::SaleResult& result, store::UnknownSale earlier, const std::string& shown);

  VentasControls c_;
  store::Store& data_;
  gate::FolderGate gate_;
  WindowOpener* opener_;
  std::function<std::string()> today_;
  // The last refresh read the client and product lists (a missing file counts as read:
  // its list is empty, as the file is), and the invoice number shown. A sale made on
  // lists that could not be read would be stored without its client, so it waits for a
  // refresh that reads them; a number never read is not one that another desk took.
  bool lists_read_ = false;
  bool invoice_read_ = false;
};

}  // namespace sales
