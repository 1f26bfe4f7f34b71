#include "sales/frm_ventas.h"

#include <iterator>
#include <unordered_map>

#include "messages/sale_messages.h"
#include "messages/show_failure.h"
#include "messages/ventas_texts.h"
#include "storage/records.h"

namespace sales {

using messages::ShowFailure;
using messages::Tell;
using storage::FormatNumber;
using storage::ParseNumber;
using store::Outcome;

namespace {

template <typename Record>
Record RecordAt(const std::vector<uint8_t>& image, int32_t n) {
  return storage::RecordFromBytes<Record>(storage::RecordOfImage(image, n, sizeof(Record)));
}

}  // namespace

frmVentas::frmVentas(const VentasControls& controls, store::Store& data, WindowOpener* opener,
                     std::function<std::string()> today)
    : c_(controls), data_(data), gate_(data, controls.messages), opener_(opener), today_(std::move(today)) {}

void frmVentas::Form_Load() { Refresh(); }

void frmVentas::cmdRefresh_Click() { Refresh(); }

void frmVentas::Refresh() {
  // A sale that a stop or a failed undo left half done is undone before anything reads
  // the files, so that the window never shows its invoice number as taken. One that
  // cannot be undone now is told of, and the number shown is the one its undo leaves.
  // On a server, a sale of this desk whose outcome was unknown is asked about first.
  store::UnknownSale unknown_sale;
  (void)gate_.Pass("", gate::FolderGate::Undone::kTell, nullptr, &unknown_sale);
  gate::TellUnknownSale(*c_.messages, unknown_sale, gate::FolderGate::Undone::kTell);
  c_.lblFecha->SetCaption(today_());
  // Data that cannot be had at all (a server that cannot be reached or does not answer,
  // a database not prepared for the program) is told of once: the steps after go on
  // without reading.
  lists_read_ = true;
  invoice_read_ = false;
  const bool beyond_reach = unknown_sale.why.unreachable() || unknown_sale.why.not_prepared();
  Step step = CargarClientes(beyond_reach ? Step::kUnreachable : Step::kDone);
  c_.cmbFormapago->Clear();
  for (int i = 0; i < static_cast<int>(std::size(messages::kPaymentMethods)); ++i) {
    c_.cmbFormapago->InsertItem(i, messages::kPaymentMethods[i]);
  }
  c_.cmbFormapago->SetText(messages::kPaymentMethods[0]);
  for (int i = 0; i < kLines; ++i) {
    c_.txtCantidad[i]->SetText("");
    c_.lblSubtotal[i]->SetCaption("");
    c_.lblUnitario[i]->SetCaption("");
  }
  c_.lblTotal->SetCaption("");
  step = CargarProductos(step);
  if (step == Step::kDone) ProximaFactura();
}

frmVentas::ListRead frmVentas::ReadListRecords(const storage::RecordLayout& layout, const char* missing,
                                               const char* failure, store::Records* records, Step* step) {
  if (*step == Step::kUnreachable) {
    lists_read_ = false;
    return ListRead::kFailed;
  }
  // The lists report a missing file instead of creating it, as reading would.
  bool exists = false;
  Outcome status = data_.Exists(layout, &exists);
  if (status.ok() && !exists) {
    Tell(*c_.messages, missing);
    return ListRead::kMissing;
  }
  if (status.ok()) status = data_.ReadAll(layout, records);
  if (status.ok()) return ListRead::kRead;
  ShowFailure(*c_.messages, failure, status);
  // Nor can the next steps read a server out of reach, or a database that was never
  // prepared for the program.
  if (status.unreachable() || status.not_prepared()) *step = Step::kUnreachable;
  lists_read_ = false;
  return ListRead::kFailed;
}

frmVentas::Step frmVentas::CargarClientes(Step step) {
  c_.cmbClientes->Clear();
  c_.cmbCodigoCliente->Clear();
  store::Records records;
  if (ReadListRecords(storage::ClienteLayout(), messages::kClientesMissing, messages::kClientesNotRead, &records,
                      &step) != ListRead::kRead) {
    return step;
  }
  // Each surname entry carries the position of its client's code in cmbCodigoCliente.
  std::vector<controls::ComboEntry> surnames;
  std::vector<controls::ComboEntry> codes;
  surnames.reserve(records.count);
  codes.reserve(records.count);
  for (int32_t k = 1; k <= records.count; ++k) {
    const auto cliente = RecordAt<storage::RegistroCliente>(records.image, k);
    surnames.push_back({cliente.Apellido.Trimmed(), k - 1});
    codes.push_back({cliente.Codigo.Text(), k - 1});
  }
  c_.cmbClientes->AddItems(surnames);
  c_.cmbCodigoCliente->AddItems(codes);
  return step;
}

frmVentas::Step frmVentas::CargarProductos(Step step) {
  c_.listaProductos->Clear();
  for (auto* combo : c_.cmbProductos) combo->SetText("");
  store::Records records;
  if (ReadListRecords(storage::ProductoLayout(), messages::kProductosMissing, messages::kProductosNotRead, &records,
                      &step) != ListRead::kRead) {
    return step;
  }
  std::vector<std::string> names;
  names.reserve(records.count);
  for (int32_t k = 1; k <= records.count; ++k) {
    names.push_back(RecordAt<storage::RegistroProducto>(records.image, k).Detalle.Trimmed());
  }
  c_.listaProductos->SetEntries(names);
  return step;
}

void frmVentas::ProximaFactura() {
  // The number follows the last record; a file without records leaves NUL characters,
  // which read as 0.
  storage::RegistroVenta venta;
  const Outcome status = data_.LastSale(&venta);
  if (!status.ok()) return ShowFailure(*c_.messages, messages::kNextInvoiceNotRead, status);
  c_.lblNumfactura->SetCaption(FormatNumber(ParseNumber(venta.NumFactura.Text()) + 1));
  invoice_read_ = true;
}

void frmVentas::cmbClientes_Click() {
  const int32_t index = c_.cmbClientes->SelectedIndex();
  if (index < 0) return;
  c_.cmbCodigoCliente->SetSelectedIndex(c_.cmbClientes->ItemTag(index));
}

void frmVentas::cmdCalcularcosto_Click() { CalcularCosto(messages::kCostNotWorkedOut); }

bool frmVentas::CalcularCosto(const char* lead) {
  store::Records products;
  Outcome status = data_.ReadAll(storage::ProductoLayout(), &products);
  if (!status.ok()) {
    ShowFailure(*c_.messages, lead, status);
    return false;
  }
  // A line takes the price of the last product in the file whose trimmed name is its
  // text exactly as typed; a line that matches none keeps the price it showed.
  std::unordered_map<std::string, std::string> price_of;
  for (int32_t k = 1; k <= products.count; ++k) {
    const auto producto = RecordAt<storage::RegistroProducto>(products.image, k);
    price_of[producto.Detalle.Trimmed()] = producto.Precio.Text();
  }
  for (int i = 0; i < kLines; ++i) {
    auto found = price_of.find(c_.cmbProductos[i]->Text());
    if (found != price_of.end()) c_.lblUnitario[i]->SetCaption(found->second);
  }
  // The total adds the subtotals as they are shown, each read back from its text.
  double total = 0;
  for (int i = 0; i < kLines; ++i) {
    c_.lblSubtotal[i]->SetCaption(storage::SubtotalText(c_.lblUnitario[i]->Caption(), c_.txtCantidad[i]->Text()));
    total = storage::AddAsShown(total, c_.lblSubtotal[i]->Caption());
  }
  c_.lblTotal->SetCaption(FormatNumber(total));
  return true;
}

void frmVentas::cmdVender_Click() {
  // A sale left half done is undone first (its failure said so already): this sale is
  // priced and its stock worked out from the files without that one. On a server, a
  // sale whose outcome was unknown is asked about first; what became of it is told
  // with this sale's result.
  const char* lead = messages::kSaleNotRecorded;
  store::UnknownSale earlier;
  const bool ready = gate_.Pass(lead, gate::FolderGate::Undone::kQuiet, nullptr, &earlier);
  // Nothing is priced or sent while the server cannot tell what became of that sale.
  if (earlier.outcome == store::UnknownSale::Outcome::kStillUnknown) {
    return Tell(*c_.messages, messages::SaleWaitsText(earlier));
  }
  // What became of it is told as the gate tells it when this sale goes no further.
  if (!ready || !lists_read_) {
    gate::TellUnknownSale(*c_.messages, earlier, gate::FolderGate::Undone::kQuiet);
    if (ready) Tell(*c_.messages, messages::kListsNotRead);
    return;
  }
  if (!CalcularCosto(lead)) return gate::TellUnknownSale(*c_.messages, earlier, gate::FolderGate::Undone::kQuiet);

  store::SaleWrite sale;
  const std::string invoice = c_.lblNumfactura->Caption();
  sale.venta.NumFactura.Assign(invoice);
  sale.venta.Fecha.Assign(c_.lblFecha->Caption());
  sale.venta.CodigoCliente.Assign(c_.cmbCodigoCliente->Text());
  sale.venta.FormaPago.Assign(c_.cmbFormapago->Text());
  sale.venta.Total.Assign(c_.lblTotal->Caption());
  for (int i = 0; i < kLines; ++i) {
    // Every line counts for the stock, as the products rule reads it; only lines with a
    // product are written.
    sale.stock.push_back({c_.cmbProductos[i]->Text(), c_.txtCantidad[i]->Text()});
    if (c_.cmbProductos[i]->Text().empty()) continue;
    storage::RegistroDetalleVenta line;
    line.NumFactura.Assign(invoice);
    line.Producto.Assign(c_.cmbProductos[i]->Text());
    line.Cantidad.Assign(c_.txtCantidad[i]->Text());
    sale.lines.push_back(line);
  }

  const store::SaleResult result = data_.RecordSale(sale);
  TellSaleResult(result, earlier, storage::Trim(invoice));
  // The invoice stays on screen, to be tried again, unless it is recorded.
  if (result.status.ok()) Refresh();
}

void frmVentas::TellSaleResult(const store::SaleResult& result, store::UnknownSale earlier, const std::string& shown) {
  using Found = store::UnknownSale::Outcome;
  using Unknown = store::SaleResult::Unknown;
  // The store asks by itself where the gate did not.
  if (earlier.outcome == Found::kNone && !earlier.damaged && earlier.left_over.ok()) earlier = result.earlier;
  // What became of an earlier sale is told first, unless this sale's own message says it:
  // the same sale tried again, or a sale that waits for it.
  const bool told_below = !result.already_recorded_as.empty() || result.recorded_after_not_recorded ||
                          result.unknown == Unknown::kThisSaleStill || result.unknown == Unknown::kEarlierSale;
  store::UnknownSale before = earlier;
  if (told_below) before.outcome = Found::kNone;
  gate::TellUnknownSale(*c_.messages, before, gate::FolderGate::Undone::kQuiet);

  if (result.status.outcome_unknown()) {
    // Nothing else can be said of it until the server answers; no sale goes through meanwhile.
    return Tell(*c_.messages, messages::SaleNotKnownText(result, earlier));
  }
  if (!result.status.ok()) {
    const char* restored = result.status.from_server() ? messages::kSaleDataRestored : messages::kSaleFilesRestored;
    return ShowFailure(*c_.messages, messages::kSaleNotRecorded, result.status,
                       result.restored ? restored : messages::kSaleLeftHalfDone);
  }
  const std::string recorded = result.renumbered_as.empty() ? shown : result.renumbered_as;
  if (!result.already_recorded_as.empty()) {
    Tell(*c_.messages, messages::AlreadyRecordedText(result.already_recorded_as));
  } else if (result.recorded_after_not_recorded) {
    Tell(*c_.messages, messages::RecordedNowText(recorded));
  } else {
    if (result.recorded_after_lost_answer) Tell(*c_.messages, messages::kRecordedAfterLostAnswer);
    if (!result.renumbered_as.empty()) {
      // Another desk took the number only where the window had read it from the store,
      // and this desk's own earlier sale did not take it.
      const bool own_earlier = earlier.outcome == Found::kRecorded && earlier.invoice == shown;
      Tell(*c_.messages, messages::RenumberedText(shown, result.renumbered_as, invoice_read_ && !own_earlier));
    }
  }
  if (!result.record_left.ok()) ShowFailure(*c_.messages, messages::kSaleRecordedButLeft, result.record_left);
}

void frmVentas::cmdFormularioClientes_Click() {
  if (opener_) opener_->Show("frmClientes");
}

void frmVentas::cmdFormularioProd_Click() {
  if (opener_) opener_->Show("frmProductos");
}

void frmVentas::cmdProveedores_Click() {
  if (opener_) opener_->Show("frmProveedores");
}

void frmVentas::cmdFacturas_Click() {
  if (opener_) opener_->Show("frmFacturas");
}

}  // namespace sales
