// Prints, as JSON, what the tests of the running program must know of it and would
// otherwise write down again: the record layouts of the data files (from the storage
// layouts) and the windows' designs (window_designs.h). The Python driver reads it,
// so the C++ sources stay the one place that holds these facts.
//
//   test_facts    {"data_files": [{"file": "clientes.dat", "fields": [["Codigo", 10], ...],
//                                  "name_field": [30, 25]}, ...],
//                  "designs": [{"window": "frmVentas", "title": "Ventas", ...}, ...]}
// Lists, so that the files and windows keep their order.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "support/record_builder.h"
#include "support/window_designs.h"

namespace {

using testing_support::DesignedControl;
using testing_support::DesignedKind;
using testing_support::WindowDesign;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

QJsonArray DataFiles() {
  QJsonArray files;
  for (const storage::RecordLayout* layout : testing_support::DataFileLayouts()) {
    QJsonArray fields;
    for (const storage::FieldInfo& f : layout->fields) {
      fields.append(QJsonArray{QString::fromLatin1(f.name), static_cast<qint64>(f.width)});
    }
    QJsonObject file{{"file", QString::fromLatin1(layout->file_name)}, {"fields", fields}};
    if (storage::IsCatalog(*layout)) {
      const storage::FieldInfo& name = layout->fields[layout->name_field];
      file["name_field"] = QJsonArray{static_cast<qint64>(name.offset), static_cast<qint64>(name.width)};
    }
    files.append(file);
  }
  return files;
}

const char* KindName(DesignedKind kind) {
  switch (kind) {
    case DesignedKind::kLabel:
      return "label";
    case DesignedKind::kTextBox:
      return "text";
    case DesignedKind::kComboBox:
      return "combo";
    case DesignedKind::kListBox:
      return "list";
    case DesignedKind::kButton:
      return "button";
    case DesignedKind::kTable:
      return "table";
  }
  return "";
}

// Labels and buttons by their caption (null where the program sets it), boxes, lists
// and combos by their Spanish name.
QJsonValue Announced(const DesignedControl& c) {
  if (c.kind == DesignedKind::kLabel || c.kind == DesignedKind::kButton) {
    return c.caption_at_run_time ? QJsonValue() : QJsonValue(Text(c.caption));
  }
  return Text(c.spoken);
}

QJsonObject Design(const WindowDesign& w) {
  QJsonArray controls;
  for (const DesignedControl& c : w.controls) {
    QJsonArray columns;
    for (const testing_support::DesignedColumn& column : c.columns) columns.append(Text(column.title));
    controls.append(QJsonObject{{"name", Text(c.name)},
                                {"kind", KindName(c.kind)},
                                {"text", Announced(c)},
                                {"left", c.left},
                                {"top", c.top},
                                {"width", c.width},
                                {"height", c.height},
                                {"field", c.field},
                                {"max_length", c.max_length},
                                {"columns", columns}});
  }
  QJsonArray tab_order;
  for (const std::string& name : w.tab_order) tab_order.append(Text(name));
  return QJsonObject{{"window", Text(w.name)},    {"title", Text(w.caption)}, {"width", w.client_width},
                     {"height", w.client_height}, {"sizable", w.sizable},     {"data_file", Text(w.data_file)},
                     {"controls", controls},      {"tab_order", tab_order}};
}

}  // namespace

int main() {
  QJsonArray designs;
  for (const WindowDesign& w : testing_support::WindowDesigns()) designs.append(Design(w));
  const QByteArray json = QJsonDocument(QJsonObject{{"data_files", DataFiles()}, {"designs", designs}}).toJson();
  return std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout) == static_cast<size_t>(json.size())
             ? 0
             : 1;
}
