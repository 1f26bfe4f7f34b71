#pragma once
// The invoices window (frmFacturas), reached from the sales window: every sale, newest
// first, narrowed by a search as the user types; the lines of the one chosen; the close
// of a day; the products running out of date; the sales of a span of dates as a CSV
// file; and the invoice, the close and the list of dates printed or saved as a PDF.
//
// It writes no data file. Each listing reads the store afresh in one snapshot (on a
// server one REPEATABLE READ transaction, which no writer waits for, closed before
// anything is shown or printed); in a folder every reading passes the gate first, so
// that a sale left half done is undone before it could be listed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/printer.h"
#include "controls/save_file.h"
#include "controls/table.h"
#include "gate/folder_gate.h"
#include "invoices/dates.h"
#include "invoices/day_close.h"
#include "invoices/expiry.h"
#include "invoices/sales_book.h"
#include "storage/file_system.h"
#include "store/store.h"

namespace invoices {

// The columns of the window's tables, in the order the design draws them.
enum FacturasColumn { kFactura, kFecha, kCliente, kFormaPago, kTotal };
enum LineasColumn { kCantidad, kProducto, kPrecio, kSubtotal };
enum CierreColumn { kCierreFormaPago, kCierreVentas, kCierreTotal };
enum VencimientosColumn { kVencimiento, kVencimientoProducto, kVencimientoStock, kVence };

struct FacturasControls {
  controls::TextBox* txtBuscar = nullptr;
  controls::Table* lstFacturas = nullptr;
  controls::Table* lstLineas = nullptr;
  controls::Label* lblLineas = nullptr;  // what there is to know about the lines shown
  controls::ComboBox* cmbPapel = nullptr;
  controls::TextBox* txtFecha = nullptr;
  controls::Table* lstCierre = nullptr;
  controls::Label* lblCierre = nullptr;
  controls::TextBox* txtDias = nullptr;
  controls::Table* lstVencimientos = nullptr;
  controls::Label* lblVencimientos = nullptr;
  controls::Table* lstSinFecha = nullptr;  // products whose date cannot be read
  controls::TextBox* txtDesde = nullptr;
  controls::TextBox* txtHasta = nullptr;
  controls::MessageBox* messages = nullptr;
  controls::Printer* printer = nullptr;
  controls::SaveFileDialog* save_dialog = nullptr;
};

// What the window has told once in the program's life, across its openings.
struct Reminders {
  bool header_told = false;
};

class frmFacturas {
 public:
  // `folder` is the data folder, where the practice's header is, and the file system of
  // the files the user exports to; `folder_name` is how the
  // user knows it, for the message that says how to add one. `today` gives TodayText.
  frmFacturas(const FacturasControls& controls, store::Store& data, storage::FileSystem& folder,
              std::string folder_name, std::function<std::string()> today, Reminders* reminders);

  void Form_Load();
  void cmdActualizar_Click();
  // The search text changed (typed, cut, pasted).
  void txtBuscar_Change();
  void lstFacturas_Click();
  void cmdImprimir_Click();
  void cmdGuardarPdf_Click();
  void cmdCierre_Click();
  void cmdImprimirCierre_Click();
  void cmdPdfCierre_Click();
  void cmdVencimientos_Click();
  void cmdImprimirVencimientos_Click();
  void cmdPdfVencimientos_Click();
  void cmdExportar_Click();

 private:
  // Passes the gate and reads `layouts` in one snapshot; false, with the user told why
  // after `lead`, when it cannot.
  bool Read(const std::string& lead, const std::vector<const storage::RecordLayout*>& layouts,
            std::vector<store::Records>* records);
  void Refresh();
  void ShowSearch();
  void ShowLines();
  // The date of the close and the days of the list of dates, as the boxes say; nothing,
  // with the user told how to write them when `tell`, when they cannot be read.
  std::optional<Date> CloseDate(bool tell);
  std::optional<int32_t> ExpiryDays(bool tell);
  std::optional<Date> Today();
  void ShowClose(const DayClose& close);
  void ShowExpiry(const Expiry& expiry);
  // Reads afresh and shows; nothing when it could not (the user was told).
  std::optional<DayClose> FreshClose();
  std::optional<Expiry> FreshExpiry();
  // The invoice chosen in the list (a sale of book_), or nothing, with the user told.
  std::optional<int32_t> ChosenSale();
  // The practice's header for a page; false, with the user told why, when the file is
  // there and cannot be read. Says once in the program's life how to add one.
  bool Header(std::vector<std::string>* lines);
  // The paper that cmbPapel names; nothing, with the user told, when it names none.
  std::optional<controls::Paper> ChosenPaper();
  void Print(const controls::PrintDocument& page, const std::string& lead);
  void SavePdf(const controls::PrintDocument& page, const std::string& suggested_name, const std::string& lead);

  FacturasControls c_;
  store::Store& data_;
  gate::FolderGate gate_;
  storage::FileSystem& folder_;
  std::string folder_name_;
  std::function<std::string()> today_;
  Reminders* reminders_;
  // The last listing's reading, and the sales the list shows of it, in its order.
  std::shared_ptr<const SalesBook> book_;
  std::shared_ptr<const std::vector<int32_t>> shown_;
};

}  // namespace invoices
