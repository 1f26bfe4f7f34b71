/*
 * Describes the invoices window as data, in blocks that each serve one task: invoices and their
 * lines, paper, close of a day, expiry dates and CSV export. The form builds its controls from
 * this description and then looks them up by name to connect them to the logic. A control renamed
 * here must therefore be renamed in the form and in the tab order as well.
 */
#include "ui/window_designs.h"

namespace ui {
namespace {

WindowDesign Build() {
  WindowDesign w;
  w.name = "frmFacturas";
  w.caption = "Facturas";
  w.client_width = 13200;
  w.client_height = 9720;
  w.border = BorderKind::kFixed;
  w.icon = WindowIcon::kFacturas;
  // The form looks up the text boxes, tables, buttons, combo box and wrapped labels by name;
  // Label1 to Label7 are captions it does not ask for. In each table the column widths add up to
  // 360 less than the table's own width: for lstFacturas 960 + 1200 + 2040 + 1380 + 1020 = 6600,
  // against 6960. Widening one column means taking the same amount from another to keep that
  // margin. The flag after the width is true for the columns that hold numbers or amounts.
  w.controls = {
      // The invoices, their search and the lines of the one chosen.
      LabelRow("Label1", "Buscar:", 240, 300, 735, 255),
      TextBoxRow("txtBuscar", "Buscar", 1020, 240, 2880, 315),
      ButtonRow("cmdActualizar", "Actualizar", 4080, 210, 1335, 375),
      TableRow("lstFacturas", "Facturas", 240, 720, 6960, 4200,
               {{"Factura", 960, true},
                {"Fecha", 1200, false},
                {"Cliente", 2040, false},
                {"Forma de pago", 1380, false},
                {"Total", 1020, true}}),
      TableRow(
          "lstLineas", "Líneas de la factura", 240, 5040, 6960, 3300,
          {{"Cantidad", 960, true}, {"Producto", 2880, false}, {"Precio unit.", 1380, true}, {"Subtotal", 1380, true}}),
      WrappedLabelRow("lblLineas", 240, 8400, 6960, 510),
      ButtonRow("cmdImprimir", "Imprimir factura", 240, 9000, 1695, 375),
      ButtonRow("cmdGuardarPdf", "Guardar PDF", 2040, 9000, 1695, 375),
      // The paper of every page printed or saved.
      LabelRow("Label2", "Papel:", 7440, 300, 615, 255),
      ComboBoxRow("cmbPapel", "Papel", ComboStyle::kUnsorted, 8160, 240, 1935, 315),
      // The close of a day.
      LabelRow("Label3", "Fecha:", 7440, 780, 615, 255),
      TextBoxRow("txtFecha", "Fecha del cierre", 8160, 720, 1335, 315),
      ButtonRow("cmdCierre", "Cierre del día", 9600, 690, 1575, 375),
      TableRow("lstCierre", "Cierre del día", 7440, 1200, 5520, 1500,
               {{"Forma de pago", 2640, false}, {"Ventas", 960, true}, {"Total", 1560, true}}),
      WrappedLabelRow("lblCierre", 7440, 2760, 5520, 510),
      ButtonRow("cmdImprimirCierre", "Imprimir cierre", 7440, 3300, 1815, 375),
      ButtonRow("cmdPdfCierre", "PDF del cierre", 9360, 3300, 1815, 375),
      // The products running out of date.
      LabelRow("Label4", "Días:", 7440, 3900, 615, 255),
      TextBoxRow("txtDias", "Días", 8160, 3840, 735, 315),
      ButtonRow("cmdVencimientos", "Vencimientos", 9000, 3810, 1575, 375),
      TableRow("lstVencimientos", "Vencimientos", 7440, 4320, 5520, 2040,
               {{"Vencimiento", 1260, false}, {"Producto", 2100, false}, {"Stock", 720, true}, {"Vence", 1080, false}}),
      WrappedLabelRow("lblVencimientos", 7440, 6420, 5520, 510),
      LabelRow("Label5", "Fechas que no se leen:", 7440, 6960, 2400, 255),
      TableRow("lstSinFecha", "Fechas que no se leen", 7440, 7200, 5520, 1080,
               {{"Vencimiento", 1260, false}, {"Producto", 2880, false}, {"Stock", 1020, true}}),
      ButtonRow("cmdImprimirVencimientos", "Imprimir vencimientos", 7440, 8340, 2055, 375),
      ButtonRow("cmdPdfVencimientos", "PDF de vencimientos", 9600, 8340, 2055, 375),
      // The sales of a span of dates as a CSV file.
      LabelRow("Label6", "Desde:", 7440, 9060, 615, 255),
      TextBoxRow("txtDesde", "Desde", 8100, 9000, 1215, 315),
      LabelRow("Label7", "Hasta:", 9420, 9060, 555, 255),
      TextBoxRow("txtHasta", "Hasta", 10020, 9000, 1215, 315),
      ButtonRow("cmdExportar", "Exportar CSV", 11400, 8970, 1560, 375),
  };
  // Names the 21 controls that are not labels, block by block. Within the first block
  // cmdActualizar comes last, although it stands beside the search box. A control added above
  // needs its place here too.
  w.tab_order = {
      "txtBuscar", "lstFacturas",     "lstLineas",       "cmdImprimir", "cmdGuardarPdf",           "cmdActualizar",
      "cmbPapel",  "txtFecha",        "cmdCierre",       "lstCierre",   "cmdImprimirCierre",       "cmdPdfCierre",
      "txtDias",   "cmdVencimientos", "lstVencimientos", "lstSinFecha", "cmdImprimirVencimientos", "cmdPdfVencimientos",
      "txtDesde",  "txtHasta",        "cmdExportar"};
  // Also the first name in the tab order, so the user can type a search at once and tab on from
  // there.
  w.initial_focus = "txtBuscar";
  return w;
}

}  // namespace

const WindowDesign& FacturasDesign() {
  // One copy serves every caller: the first call builds it, and it is const because a change would
  // show in each window built later.
  static const WindowDesign design = Build();
  return design;
}

}  // namespace ui
