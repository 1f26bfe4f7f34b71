// The record model (record_model.h) for the Python tests of the running program: one
// request a line on standard input, one answer a line on standard output, both JSON,
// bytes as hexadecimal text. The stop and hostile-folder tests work out what an action
// may leave and judge the folder with it, so that the model exists once.
//
//   {"op": "appended", "data": "4142", "record": "43"}   ->  {"result": "414243"}
//   {"op": "nonsense"}                                    ->  {"error": "..."}
//
// Ops and their arguments: files; count data length; read_record data n length;
// write_record data n record; appended data record; rewritten data length drop;
// exchange_sorted data length key=[offset, width]; name_entries data file;
// records data length -> [[record...], tail]; file_differences file actual allowed=[...];
// folder_differences actual={file: data} allowed=[{...}, ...];
// parse_number text -> the number as shortest round-trip text ("12.5", "inf");
// format_number value (such a text) -> the number text that the program writes.
// The number ops are storage's own ParseNumber and FormatNumber.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <charconv>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "reliability/record_model.h"
#include "storage/numbers.h"

namespace {

using reliability::Folder;
using reliability::Image;

Image Bytes(const QJsonValue& hex) {
  if (!hex.isString()) throw std::invalid_argument("bytes must be hexadecimal text");
  const QByteArray raw = QByteArray::fromHex(hex.toString().toLatin1());
  return Image(raw.begin(), raw.end());
}

QJsonValue Hex(const Image& bytes) {
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex());
}

std::string Name(const QJsonValue& v) { return v.toString().toStdString(); }

size_t Size(const QJsonValue& v) {
  if (!v.isDouble() || v.toDouble() < 0) throw std::invalid_argument("a length or width must be a number >= 0");
  return static_cast<size_t>(v.toInteger());
}

Folder FolderOf(const QJsonValue& v) {
  Folder folder;
  const QJsonObject files = v.toObject();
  for (auto it = files.begin(); it != files.end(); ++it) folder[it.key().toStdString()] = Bytes(it.value());
  return folder;
}

// A double as the shortest text that reads back as the same double, and back.
QJsonValue NumberText(double value) {
  std::array<char, 64> out;
  const auto [end, error] = std::to_chars(out.data(), out.data() + out.size(), value);
  if (error != std::errc()) throw std::invalid_argument("a number that has no text");
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(end - out.data()));
}

double NumberOf(const QJsonValue& v) {
  const std::string text = v.toString().toStdString();
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!v.isString() || error != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("a number must be given as its text, not " + text);
  return value;
}

QJsonArray Names(const auto& names) {
  QJsonArray out;
  for (const auto& name : names) out.append(QString::fromUtf8(name));
  return out;
}

QJsonValue Answer(const QJsonObject& q) {
  const QString op = q["op"].toString();
  if (op == "files")
    return QJsonObject{{"data", Names(reliability::DataFileNames())}, {"scratch", Names(reliability::kScratchFiles)}};
  if (op == "count")
    return static_cast<qint64>(
        reliability::RoundedCount(static_cast<int64_t>(Bytes(q["data"]).size()), Size(q["length"])));
  if (op == "read_record") return Hex(reliability::ReadRecord(Bytes(q["data"]), q["n"].toInteger(), Size(q["length"])));
  if (op == "write_record") {
    Image data = Bytes(q["data"]);
    reliability::WriteRecord(data, q["n"].toInteger(), Bytes(q["record"]));
    return Hex(data);
  }
  if (op == "appended") return Hex(reliability::Appended(Bytes(q["data"]), Bytes(q["record"])));
  if (op == "rewritten") return Hex(reliability::Rewritten(Bytes(q["data"]), Size(q["length"]), q["drop"].toInteger()));
  if (op == "exchange_sorted") {
    const QJsonArray key = q["key"].toArray();
    return Hex(reliability::ExchangeSorted(Bytes(q["data"]), Size(q["length"]), {Size(key[0]), Size(key[1])}));
  }
  if (op == "name_entries") {
    const std::string file = Name(q["file"]);
    std::vector<std::string> entries =
        reliability::NameEntries(Bytes(q["data"]), reliability::RecordLengthOf(file), reliability::NameFieldOf(file));
    QJsonArray out;
    for (const std::string& e : entries) out.append(QString::fromStdString(e));
    return out;
  }
  if (op == "records") {
    const reliability::Parsed parsed = reliability::Parse(Bytes(q["data"]), Size(q["length"]));
    QJsonArray records;
    for (const Image& r : parsed.records) records.append(Hex(r));
    return QJsonArray{records, Hex(parsed.tail)};
  }
  if (op == "file_differences") {
    std::vector<Image> allowed;
    for (const QJsonValue& v : q["allowed"].toArray()) allowed.push_back(Bytes(v));
    return QString::fromStdString(reliability::Differences(Name(q["file"]), Bytes(q["actual"]), allowed));
  }
  if (op == "folder_differences") {
    std::vector<Folder> allowed;
    for (const QJsonValue& v : q["allowed"].toArray()) allowed.push_back(FolderOf(v));
    return QString::fromStdString(reliability::FolderDifferences(FolderOf(q["actual"]), allowed));
  }
  if (op == "parse_number") return NumberText(storage::ParseNumber(Name(q["text"])));
  if (op == "format_number") return QString::fromStdString(storage::FormatNumber(NumberOf(q["value"])));
  throw std::invalid_argument("no such op: " + op.toStdString());
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    QJsonObject answer;
    try {
      QJsonParseError error;
      const QJsonDocument request = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
      if (!request.isObject()) throw std::invalid_argument("not a JSON object: " + error.errorString().toStdString());
      answer["result"] = Answer(request.object());
    } catch (const std::exception& e) {
      answer["error"] = QString::fromStdString(e.what());
    }
    std::cout << QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString() << std::endl;
  }
  return 0;
}
