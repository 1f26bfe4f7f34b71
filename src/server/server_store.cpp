#include "server/server_store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <random>
#include <set>

#include "server/schema.h"
#include "server/transfer_parts.h"
#include "storage/name_sort.h"
#include "storage/numbers.h"
#include "storage/record_file.h"

namespace server {

using storage::FileOperation;
using storage::RecordLayout;
using storage::Status;
using store::RecordRef;
using store::Records;

namespace {

// The record's bytes as one value: its fields one after the other.
std::string RecordExpression(const RecordLayout& layout) {
  std::string expression;
  for (const std::string& column : ColumnsOf(layout)) expression += (expression.empty() ? "" : " || ") + column;
  return expression;
}

std::string ColumnList(const RecordLayout& layout) {
  std::string list;
  for (const std::string& column : ColumnsOf(layout)) list += (list.empty() ? "" : ", ") + column;
  return list;
}

// "$first, $first+1, ...", one for each field.
std::string Placeholders(const RecordLayout& layout, int first) {
  std::string list;
  for (size_t i = 0; i < layout.fields.size(); ++i) list += (i ? ", $" : "$") + std::to_string(first + static_cast<int>(i));
  return list;
}

// The fields of a record, each as its own bytes.
std::vector<Param> FieldParams(const RecordLayout& layout, std::span<const uint8_t> record) {
  std::vector<Param> params;
  for (const storage::FieldInfo& field : layout.fields) params.push_back(Param::Bytes(record.subspan(field.offset, field.width)));
  return params;
}

Param Integer(int64_t value) { return Param::Text(std::to_string(value)); }

int64_t BigEndian(std::span<const uint8_t> bytes) {
  uint64_t value = 0;
  for (uint8_t b : bytes) value = (value << 8) | b;
  return static_cast<int64_t>(value);
}

// "{1,2,3}": an array parameter.
std::string ArrayText(const std::vector<int64_t>& values) {
  std::string text = "{";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ",";
    text += std::to_string(values[i]);
  }
  return text + "}";
}

// A random id for a sale, in the form of a UUID (version 4).
std::string NewSaleId() {
  std::random_device device;
  std::array<uint8_t, 16> b{};
  for (size_t i = 0; i < b.size(); i += 4) {
    const uint32_t r = device();
    for (size_t k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

// Why asking the server did not tell whether a sale is there.
Status WhyStillUnknown(const Status& asked) {
  // The sales' lock was not to be had: the sale's own transaction may still hold it.
  if (asked.sqlstate() == "55P03") return Status::SalesHeld(asked.file());
  return asked;
}

}  // namespace

ServerStore::ServerStore(ConnectionSettings settings) : connection_(std::move(settings)) {}

Status ServerStore::Connect() {
  if (connection_.connected()) return Status::OK();
  Status status = connection_.Open();
  // A database that this version cannot use is told of before any action reads it.
  if (status.ok()) status = CheckSchema(connection_);
  if (!status.ok()) connection_.Close();
  return status;
}

Status ServerStore::Transaction(Access access, const std::vector<const RecordLayout*>& locked,
                                const std::function<Status()>& body, bool* answer_lost) {
  if (answer_lost) *answer_lost = false;
  const char* begin =
      access == Access::kRead ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN ISOLATION LEVEL READ COMMITTED";
  const bool was_connected = connection_.connected();
  // What a failure from here on is about: an action that writes could not save.
  const FileOperation operation = access == Access::kRead ? FileOperation::kQuery : FileOperation::kUpdate;
  Status status = Connect();
  if (status.ok()) status = connection_.Run(begin, operation);
  if (!status.ok() && status.unreachable() && !status.no_answer() && was_connected) {
    // The connection was lost while the desk was idle (the server was restarted, or it
    // ended the session): that shows only now, and nothing of this action has reached
    // the server, so a new one is made and the action goes on. A server that did not
    // answer in time is told of at once: the user has waited long enough.
    connection_.Close();
    status = Connect();
    if (status.ok()) status = connection_.Run(begin, operation);
  }
  // The writers' turns of these tables (schema.h), taken in the order of the data files,
  // so that two desks never wait for each other.
  std::string turns;
  if (access == Access::kWrite && !locked.empty()) {
    for (const RecordLayout* layout : storage::DataFileLayouts()) {
      if (std::find(locked.begin(), locked.end(), layout) != locked.end()) {
        turns += (turns.empty() ? "{" : ",") + TableOf(*layout);
      }
    }
    turns += "}";
  }
  if (status.ok() && !turns.empty()) {
    status = connection_.Run("SELECT tabla FROM cerrojos WHERE tabla = ANY($1::text[]) ORDER BY orden FOR UPDATE",
                             {Param::Text(turns)}, Format::kText, nullptr, FileOperation::kUpdate);
  }
  if (status.ok()) status = body();
  // Whoever read these tables before can tell that they changed.
  if (status.ok() && !turns.empty()) {
    status = connection_.Run("UPDATE cerrojos SET generacion = generacion + 1 WHERE tabla = ANY($1::text[])",
                             {Param::Text(turns)}, Format::kText, nullptr, FileOperation::kUpdate);
  }
  if (!status.ok()) {
    // Whatever the transaction did is undone; a connection that is gone has undone it.
    if (connection_.connected() && !connection_.Run("ROLLBACK").ok()) connection_.Close();
    return status;
  }
  status = connection_.Run("COMMIT", access == Access::kRead ? FileOperation::kQuery : FileOperation::kUpdate);
  if (!status.ok() && !connection_.connected()) connection_.Close();
  // The server may have committed a change before the connection went: only it can tell.
  if (!status.ok() && status.unreachable() && access == Access::kWrite) {
    if (answer_lost) *answer_lost = true;
    return Status::OutcomeUnknown(server(), status);
  }
  return status;
}

Status ServerStore::Existing(const RecordLayout& layout, bool* exists) {
  Result result;
  Status status = connection_.Run("SELECT count(*) FROM archivos WHERE nombre = $1", {Param::Text(layout.file_name)},
                                  Format::kText, &result);
  if (status.ok()) *exists = result.integer(0, 0) > 0;
  return status;
}

Status ServerStore::MakeExist(const RecordLayout& layout) {
  return connection_.Run("INSERT INTO archivos VALUES ($1) ON CONFLICT DO NOTHING", {Param::Text(layout.file_name)},
                         Format::kText, nullptr, FileOperation::kUpdate);
}

Status ServerStore::ReadRecords(const RecordLayout& layout, Records* records) {
  const std::string table = TableOf(layout);
  Result result;
  Status status = connection_.Run(
      "SELECT coalesce(string_agg(" + RecordExpression(layout) + ", ''::bytea ORDER BY pos), ''::bytea), "
          "coalesce(string_agg(int8send(id) || int8send(version), ''::bytea ORDER BY pos), ''::bytea), count(*) FROM " +
          table,
      {}, Format::kBinary, &result);
  if (!status.ok()) return status;
  const std::span<const uint8_t> image = result.bytes(0, 0);
  const std::span<const uint8_t> rows = result.bytes(0, 1);
  const int64_t count = result.integer(0, 2);
  if (count > INT16_MAX || image.size() != static_cast<size_t>(count) * layout.length || rows.size() != static_cast<size_t>(count) * 16) {
    return Status::TooManyRows(server(), table);
  }
  records->image.assign(image.begin(), image.end());
  records->count = static_cast<int32_t>(count);
  records->refs.resize(static_cast<size_t>(count));
  for (int32_t k = 0; k < records->count; ++k) {
    const std::span<const uint8_t> row = rows.subspan(static_cast<size_t>(k) * 16, 16);
    records->refs[static_cast<size_t>(k)] = {k + 1, BigEndian(row.first(8)), BigEndian(row.subspan(8, 8))};
  }
  return Status::OK();
}

Status ServerStore::Recover(storage::Recovery* found) {
  // Nothing is ever left half done on the server: every action is one transaction.
  if (found) *found = storage::Recovery{};
  return Status::OK();
}

Status ServerStore::Exists(const RecordLayout& layout, bool* exists) {
  return Transaction(Access::kRead, {}, [&] { return Existing(layout, exists); });
}

Status ServerStore::ReadAll(const RecordLayout& layout, Records* records) {
  *records = Records{};
  bool exists = false;
  Status status = Transaction(Access::kRead, {}, [&] {
    Status s = Existing(layout, &exists);
    if (s.ok() && exists) s = ReadRecords(layout, records);
    return s;
  });
  // Reading a file that is not there makes it, empty, as opening a data file does.
  if (status.ok() && !exists) status = Transaction(Access::kWrite, {}, [&] { return MakeExist(layout); });
  return status;
}

Status ServerStore::SortAndReadAll(const RecordLayout& layout, const std::string&, Records* records, bool* replaced) {
  *replaced = false;
  Records sorted;
  Status status = Transaction(Access::kWrite, {&layout}, [&] {
    Status s = MakeExist(layout);
    Records read;
    if (s.ok()) s = ReadRecords(layout, &read);
    if (!s.ok()) return s;
    const std::vector<int32_t> order = storage::NameOrder(read.image, read.count, layout);
    sorted.count = read.count;
    sorted.image.resize(read.image.size());
    sorted.refs.resize(read.refs.size());
    std::vector<int64_t> moved_rows;
    std::vector<int64_t> moved_to;
    for (int32_t p = 0; p < read.count; ++p) {
      const size_t from = static_cast<size_t>(order[static_cast<size_t>(p)]);
      std::copy_n(read.image.begin() + static_cast<ptrdiff_t>(from * layout.length), layout.length,
                  sorted.image.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(p) * layout.length));
      sorted.refs[static_cast<size_t>(p)] = {p + 1, read.refs[from].row, read.refs[from].version};
      if (from != static_cast<size_t>(p)) {
        moved_rows.push_back(read.refs[from].row);
        moved_to.push_back(p + 1);
      }
    }
    if (moved_rows.empty()) return s;
    return connection_.Run("UPDATE " + TableOf(layout) +
                               " AS t SET pos = v.pos FROM unnest($1::bigint[], $2::integer[]) AS v(id, pos) "
                               "WHERE t.id = v.id",
                           {Param::Text(ArrayText(moved_rows)), Param::Text(ArrayText(moved_to))}, Format::kText,
                           nullptr, FileOperation::kUpdate);
  });
  if (status.ok()) *records = std::move(sorted);
  return status;
}

Status ServerStore::Read(const RecordLayout& layout, RecordRef* ref, std::vector<uint8_t>* record) {
  return Transaction(Access::kRead, {}, [&] {
    Result result;
    Status s = connection_.Run("SELECT int8send(pos::bigint), int8send(version), " + RecordExpression(layout) +
                                   " FROM " + TableOf(layout) + " WHERE id = $1",
                               {Integer(ref->row)}, Format::kBinary, &result);
    if (!s.ok()) return s;
    // Gone, or at another place than the list shows.
    if (result.rows() == 0 || BigEndian(result.bytes(0, 0)) != ref->number) return Status::ChangedElsewhere(server());
    ref->version = BigEndian(result.bytes(0, 1));
    const std::span<const uint8_t> bytes = result.bytes(0, 2);
    record->assign(bytes.begin(), bytes.end());
    return s;
  });
}

Status ServerStore::Append(const RecordLayout& layout, std::span<const uint8_t> record) {
  return Transaction(Access::kWrite, {&layout}, [&] {
    Status s = MakeExist(layout);
    if (!s.ok()) return s;
    return connection_.Run("INSERT INTO " + TableOf(layout) + " (pos, " + ColumnList(layout) +
                               ") SELECT coalesce(max(pos), 0) + 1, " + Placeholders(layout, 1) + " FROM " +
                               TableOf(layout),
                           FieldParams(layout, record), Format::kText, nullptr, FileOperation::kUpdate);
  });
}

Status ServerStore::Overwrite(const RecordLayout& layout, RecordRef* ref, std::span<const uint8_t> record) {
  int64_t version = 0;
  Status status = Transaction(Access::kWrite, {&layout}, [&] {
    std::vector<Param> params = FieldParams(layout, record);
    const int n = static_cast<int>(params.size());
    std::string assignments;
    const std::vector<std::string> columns = ColumnsOf(layout);
    for (int i = 0; i < n; ++i) assignments += columns[static_cast<size_t>(i)] + " = $" + std::to_string(i + 1) + ", ";
    params.push_back(Integer(ref->row));
    params.push_back(Integer(ref->version));
    params.push_back(Integer(ref->number));
    Result result;
    Status s = connection_.Run("UPDATE " + TableOf(layout) + " SET " + assignments + "version = version + 1 WHERE id = $" +
                                   std::to_string(n + 1) + " AND version = $" + std::to_string(n + 2) + " AND pos = $" +
                                   std::to_string(n + 3) + " RETURNING version",
                               params, Format::kText, &result, FileOperation::kUpdate);
    if (s.ok() && result.rows() == 0) return Status::ChangedElsewhere(server());
    if (s.ok()) version = result.integer(0, 0);
    return s;
  });
  if (status.ok()) ref->version = version;
  return status;
}

Status ServerStore::Delete(const RecordLayout& layout, const std::string&, const RecordRef& ref,
                           const store::ConfirmDeletion& confirm, bool* dropped, bool* replaced) {
  *dropped = false;
  *replaced = false;
  // The question is asked with no transaction open, about the record as it is now.
  RecordRef asked = ref;
  std::vector<uint8_t> record;
  Status status = Read(layout, &asked, &record);
  if (!status.ok()) return status;
  if (!confirm(record)) return status;
  *dropped = true;
  return Transaction(Access::kWrite, {&layout}, [&] {
    Result result;
    Status s = connection_.Run("DELETE FROM " + TableOf(layout) + " WHERE id = $1 AND version = $2 AND pos = $3 RETURNING id",
                               {Integer(asked.row), Integer(asked.version), Integer(asked.number)}, Format::kText,
                               &result, FileOperation::kUpdate);
    if (s.ok() && result.rows() == 0) return Status::ChangedElsewhere(server());
    if (!s.ok()) return s;
    // The records after it close up, as they do in the file.
    return connection_.Run("UPDATE " + TableOf(layout) + " SET pos = pos - 1 WHERE pos > $1", {Integer(asked.number)},
                           Format::kText, nullptr, FileOperation::kUpdate);
  });
}

Status ServerStore::Visit(const RecordLayout& layout, const std::function<void(std::span<const uint8_t> record)>& visit,
                          bool* shown) {
  *shown = false;
  Records records;
  Status status = ReadAll(layout, &records);
  if (!status.ok()) return status;
  // The snapshot is closed: the messages wait for the user with nothing held.
  for (int32_t k = 1; k <= records.count; ++k) visit(storage::RecordOfImage(records.image, k, layout.length));
  *shown = true;
  return status;
}

Status ServerStore::LastSale(storage::RegistroVenta* venta, bool) {
  const RecordLayout& layout = storage::VentaLayout();
  bool exists = false;
  Status status = Transaction(Access::kRead, {}, [&] {
    Status s = Existing(layout, &exists);
    Result result;
    if (s.ok() && exists) {
      s = connection_.Run("SELECT " + RecordExpression(layout) + " FROM ventas ORDER BY pos DESC LIMIT 1", {},
                          Format::kBinary, &result);
    }
    if (s.ok() && exists && result.rows() == 1) *venta = storage::RecordFromBytes<storage::RegistroVenta>(result.bytes(0, 0));
    return s;
  });
  if (status.ok() && !exists) status = Transaction(Access::kWrite, {}, [&] { return MakeExist(layout); });
  return status;
}

Status ServerStore::SaleIsThere(const std::string& id, bool* there) {
  // Under the sales' lock, which the transaction that sent the sale holds until it has
  // committed or rolled back: a COMMIT that the server has received but not yet carried
  // out is waited for, never taken for a sale that is not there.
  return Transaction(Access::kWrite, {&storage::VentaLayout()}, [&] {
    Result result;
    Status s = connection_.Run("SELECT count(*) FROM ventas WHERE puesto_venta = $1", {Param::Text(id)}, Format::kText,
                               &result);
    if (s.ok()) *there = result.integer(0, 0) > 0;
    return s;
  });
}

Status ServerStore::WriteSale(const store::SaleWrite& sale, const std::string& id, store::SaleWrite* written,
                              bool* answer_lost) {
  const RecordLayout& productos = storage::ProductoLayout();
  const RecordLayout& ventas = storage::VentaLayout();
  const RecordLayout& detalle = storage::DetalleVentaLayout();
  return Transaction(
      Access::kWrite, {&productos, &ventas, &detalle},
      [&] {
        Status s;
        for (const RecordLayout* layout : {&productos, &ventas, &detalle}) {
          if (s.ok()) s = MakeExist(*layout);
        }
        Records products;
        if (s.ok()) s = ReadRecords(productos, &products);
        Result last;
        if (s.ok()) {
          s = connection_.Run("SELECT numfactura FROM ventas ORDER BY pos DESC LIMIT 1", {}, Format::kBinary, &last);
        }
        if (!s.ok()) return s;
        // The number after the last sale recorded, whatever the window showed.
        storage::FixedText<10> last_number;
        if (last.rows() == 1) std::copy_n(last.bytes(0, 0).begin(), 10, last_number.bytes().begin());
        *written = sale;
        written->venta.NumFactura.Assign(storage::FormatNumber(storage::ParseNumber(last_number.Text()) + 1));
        for (auto& line : written->lines) line.NumFactura = written->venta.NumFactura;

        std::vector<Param> params = FieldParams(ventas, storage::RecordBytes(written->venta));
        params.push_back(Param::Text(id));
        s = connection_.Run("INSERT INTO ventas (pos, " + ColumnList(ventas) + ", puesto_venta) SELECT coalesce(max(pos), 0) + 1, " +
                                Placeholders(ventas, 1) + ", $" + std::to_string(params.size()) + " FROM ventas",
                            params, Format::kText, nullptr, FileOperation::kUpdate);
        for (const auto& line : written->lines) {
          if (!s.ok()) break;
          s = connection_.Run("INSERT INTO detalleventas (pos, " + ColumnList(detalle) +
                                  ") SELECT coalesce(max(pos), 0) + 1, " + Placeholders(detalle, 1) + " FROM detalleventas",
                              FieldParams(detalle, storage::RecordBytes(line)), Format::kText, nullptr,
                              FileOperation::kUpdate);
        }
        // The stock from the products as they stand now, under the lock.
        for (const store::ProductChange& change : store::StockChanges(products.image, sale.stock)) {
          if (!s.ok()) break;
          std::vector<Param> fields = FieldParams(productos, storage::RecordBytes(change.record));
          std::string assignments;
          const std::vector<std::string> columns = ColumnsOf(productos);
          for (size_t i = 0; i < columns.size(); ++i) assignments += columns[i] + " = $" + std::to_string(i + 1) + ", ";
          fields.push_back(Integer(products.refs[static_cast<size_t>(change.number - 1)].row));
          s = connection_.Run("UPDATE productos SET " + assignments + "version = version + 1 WHERE id = $" +
                                  std::to_string(fields.size()),
                              fields, Format::kText, nullptr, FileOperation::kUpdate);
        }
        return s;
      },
      answer_lost);
}

store::SaleResult ServerStore::RecordSale(const store::SaleWrite& sale) {
  store::SaleResult result;
  if (unknown_sale_) {
    // A sale whose fate is unknown comes first: no other is recorded until it is known.
    bool there = false;
    Status asked = SaleIsThere(unknown_sale_->id, &there);
    if (!asked.ok()) {
      result.status = Status::OutcomeUnknown(server(), WhyStillUnknown(asked));
      result.unknown_invoice = unknown_sale_->invoice;
      return result;
    }
    result.earlier_unknown_sale = unknown_sale_->invoice;
    result.earlier_recorded = there;
    unknown_sale_.reset();
  }

  const std::string id = NewSaleId();
  store::SaleWrite written;
  bool answer_lost = false;
  result.status = WriteSale(sale, id, &written, &answer_lost);
  if (answer_lost) {
    // The server may have the sale: it is asked at once, and again before the next one.
    bool there = false;
    connection_.Close();
    Status asked = SaleIsThere(id, &there);
    if (!asked.ok()) {
      unknown_sale_ = UnknownSale{id, written.venta.NumFactura.Trimmed()};
      result.unknown_invoice = unknown_sale_->invoice;
      return result;
    }
    if (!there) {
      // Not recorded: nothing changed, and the sale can be tried again.
      result.status = Status::ServerError(server(), FileOperation::kUpdate, "08006", result.status);
      return result;
    }
    result.status = Status::OK();
    result.recorded_after_lost_answer = true;
  }
  if (result.status.ok() && written.venta.NumFactura.Text() != sale.venta.NumFactura.Text()) {
    result.renumbered_as = written.venta.NumFactura.Trimmed();
  }
  return result;
}

Status ServerStore::ReadTogether(const std::vector<const RecordLayout*>& layouts, std::vector<Records>* records) {
  std::vector<Records> read(layouts.size());
  // One snapshot for all of them, each table fetched in parts (the sales may be
  // millions), and nothing locked but what a plain read takes, which no writer waits for.
  Status status = Transaction(Access::kRead, {}, [&] {
    Result files;
    Status s = connection_.Run("SELECT nombre FROM archivos", {}, Format::kText, &files);
    std::set<std::string> there;
    for (int row = 0; s.ok() && row < files.rows(); ++row) there.insert(files.text(row, 0));
    for (size_t i = 0; s.ok() && i < layouts.size(); ++i) {
      if (!there.count(layouts[i]->file_name)) continue;
      Records& table = read[i];
      s = FetchInParts(connection_, *layouts[i], [&](std::span<const uint8_t> part, int64_t count) {
        // One past the count must still be a record number, as in a file.
        if (count >= std::numeric_limits<int32_t>::max() - 1 - table.count) {
          return Status::ServerError(server(), FileOperation::kQuery, "",
                                     "more records in " + TableOf(*layouts[i]) + " than a file holds");
        }
        table.image.insert(table.image.end(), part.begin(), part.end());
        table.count += static_cast<int32_t>(count);
        return Status::OK();
      });
    }
    return s;
  });
  if (status.ok()) *records = std::move(read);
  return status;
}

}  // namespace server
