/*
 * Builds fixed documents for the printing tests and lists the texts that each one holds. The three
 * Sample functions fill a PrintDocument from the same header, and the invoice and the expiry list
 * take their products from one table, going round it when more rows are asked for. Nothing is
 * random or read from the clock, so a test can look for exact words. TextsOf works on a finished
 * document, whichever function made it.
 */
#include "printing/sample_documents.h"

#include <string>

namespace printing_testing {
namespace {

struct Product {
  const char* name;
  const char* price;
};

// The row loops index this with a literal i % 10, so the number of entries and that 10 must change
// together. kLongProduct stays first so that even a one-line invoice has it.
constexpr Product kProducts[] = {
    {kLongProduct, "12.5"},
    {"Champú antipulgas", "3.75"},
    {"Vacuna triple felina", "18"},
    {"Pienso para gatos esterilizados 1,5 kg", "21.9"},
    {"Collar isabelino n.º 3", "6.2"},
    {"Desparasitante interno (comprimidos)", "9.95"},
    {"Arena aglomerante", "7"},
    {"Jeringa de 5 ml", "0.35"},
    {"Vitaminas para cachorros", "11.4"},
    {"Peine de púas metálicas Ñandú", "4.5"},
};

}  // namespace

std::vector<std::string> SampleHeader() {
  return {"Clínica Veterinaria San Antón", kLongHeaderLine, "CIF B-12345678", "Teléfono 910 000 000"};
}

// With `lines` at 0 the table keeps its columns and has no rows.
controls::PrintDocument SampleInvoice(int lines) {
  controls::PrintDocument document;
  document.header = SampleHeader();
  document.title = "Factura Nº 1234";
  document.facts = {{"Fecha", "03/01/2027"}, {"Cliente", "Zúñiga Peñalba"}, {"Forma de pago", "Tarjeta"}};
  controls::PrintTable table;
  table.columns = {{"Cantidad", true}, {"Producto", false}, {"Precio unitario", true}, {"Subtotal", true}};
  for (int i = 0; i < lines; ++i) {
    const std::string quantity = std::to_string(i + 1);
    table.rows.push_back({quantity, kProducts[i % 10].name, kProducts[i % 10].price, "1" + quantity + ".25"});
  }
  document.tables.push_back(table);
  document.totals = {{"Total", "1234.5"}};
  document.notes = {"Gracias por su visita."};
  return document;
}

controls::PrintDocument SampleClose() {
  controls::PrintDocument document;
  document.header = SampleHeader();
  document.title = "Cierre del día 03/01/2027";
  document.facts = {{"Ventas", "12"}, {"Primera factura", "1223"}, {"Última factura", "1234"}};
  controls::PrintTable table;
  table.title = "Por forma de pago";
  table.columns = {{"Forma de pago", false}, {"Ventas", true}, {"Total", true}};
  // The rows agree with the figures around them: 7 + 4 + 1 = 12 sales, and 310.5 + 802.25 + 45 =
  // 1157.75.
  table.rows = {{"Efectivo", "7", "310.5"}, {"Tarjeta", "4", "802.25"}, {"Débito", "1", "45"}};
  document.tables.push_back(table);
  document.totals = {{"Total del día", "1157.75"}};
  return document;
}

controls::PrintDocument SampleExpiry(int rows) {
  controls::PrintDocument document;
  document.header = SampleHeader();
  document.title = "Vencimientos hasta el 02/02/2027";
  document.facts = {{"Días", "30"}};
  controls::PrintTable dated;
  dated.columns = {
      {"Código", false}, {"Producto", false}, {"Vencimiento", false}, {"Días", true}, {"Existencia", true}};
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i + 1);
    // The date appended piece by piece: GCC 12 at -O3 takes "0" + std::string&& for an
    // overlapping copy (-Wrestrict, a false alarm).
    const std::string expiry = std::string("0").append(std::to_string(1 + i % 9)).append("/02/2027");
    // The days left are i - 5, not worked out from the date, so the first five rows are negative.
    // Row i = 9 holds "P10", "lote L10", "01/02/2027", "4" and "1010"; the dates repeat every nine
    // rows.
    dated.rows.push_back({"P" + n, std::string(kProducts[i % 10].name) + " lote L" + n, expiry, std::to_string(i - 5),
                          std::to_string(1001 + i)});
  }
  document.tables.push_back(dated);
  controls::PrintTable odd;
  odd.title = "Fechas que no se pueden leer";
  odd.columns = {{"Código", false}, {"Producto", false}, {"Vencimiento", false}};
  // Neither text is a date: February has no day 31, and the other is a word.
  odd.rows = {{"X1", "Suero fisiológico", "31/02/27"}, {"X2", "Gasas estériles", "pronto"}};
  document.tables.push_back(odd);
  return document;
}

std::vector<std::string> TextsOf(const controls::PrintDocument& document) {
  std::vector<std::string> texts = document.header;
  texts.push_back(document.title);
  for (const auto& [label, value] : document.facts) {
    texts.push_back(label);
    texts.push_back(value);
  }
  for (const controls::PrintTable& table : document.tables) {
    // A table may have no title, as the invoice's has none; an empty text would give a test
    // nothing to look for. Other texts are added even when empty.
    if (!table.title.empty()) texts.push_back(table.title);
    for (const controls::PrintColumn& column : table.columns) texts.push_back(column.title);
    for (const auto& row : table.rows) texts.insert(texts.end(), row.begin(), row.end());
  }
  for (const auto& [label, value] : document.totals) {
    texts.push_back(label);
    texts.push_back(value);
  }
  texts.insert(texts.end(), document.notes.begin(), document.notes.end());
  return texts;
}

}  // namespace printing_testing
