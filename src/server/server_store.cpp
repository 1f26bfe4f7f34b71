#include "server/server_store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <random>
#include <set>

#include "server/schema.h"
#include "server/statements.h"
#include "server/transaction.h"
#include "server/transfer_parts.h"
#include "storage/cp1252.h"
#include "storage/name_sort.h"
#include "storage/numbers.h"
#include "storage/record_file.h"
#include "store/sqlstate.h"

namespace server {

using storage::RecordLayout;
using store::Outcome;
using store::RecordRef;
using store::Records;
using store::ServerStep;

namespace {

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
Outcome WhyStillUnknown(const Outcome& asked) {
  // The sales' lock was not to be had: the sale's own transaction may still hold it.
  if (asked.sqlstate() == store::sqlstate::kLockNotAvailable) return Outcome::SalesHeld(asked.server());
  return asked;
}

}  // namespace

ServerStore::ServerStore(ConnectionSettings settings, storage::FileSystem& desk_folder)
    : connection_(std::move(settings)), folder_(desk_folder) {}

Outcome ServerStore::Connect() {
  if (connection_.connected()) return Outcome::OK();
  Outcome status = connection_.Open();
  // A database that this version cannot use is told of before any action reads it.
  if (status.ok()) status = CheckSchema(connection_);
  if (!status.ok()) connection_.Close();
  return status;
}

Outcome ServerStore::Transaction(Access access, const std::vector<const RecordLayout*>& locked,
                                 const std::function<Outcome()>& body, bool* answer_lost) {
  if (answer_lost) *answer_lost = false;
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
  bool began = false;
  const auto in_turn = [&] {
    began = true;
    Outcome s;
    if (!turns.empty()) {
      s = connection_.Run("SELECT tabla FROM cerrojos WHERE tabla = ANY($1::text[]) ORDER BY orden FOR UPDATE",
                          {Param::Text(turns)}, Format::kText, nullptr, ServerStep::kUpdate);
    }
    if (s.ok()) s = body();
    if (s.ok() && !turns.empty()) s = BumpGenerations(turns);
    return s;
  };
  const bool was_connected = connection_.connected();
  bool lost = false;
  Outcome status = Connect();
  if (status.ok()) status = InTransaction(connection_, access, in_turn, nullptr, &lost);
  if (!status.ok() && !began && status.unreachable() && !status.no_answer() && was_connected) {
    // The connection was lost while the desk was idle (the server was restarted, or it
    // ended the session): that shows only now, and nothing of this action has reached
    // the server, so a new one is made and the action goes on. A server that did not
    // answer in time is told of at once: the user has waited long enough.
    connection_.Close();
    status = Connect();
    if (status.ok()) status = InTransaction(connection_, access, in_turn, nullptr, &lost);
  }
  if (lost) {
    if (answer_lost) *answer_lost = true;
    return Outcome::OutcomeUnknown(server(), status);
  }
  return status;
}

Outcome ServerStore::BumpGenerations(const std::string& tables) {
  // Whoever read these tables before can tell that they changed.
  return connection_.Run("UPDATE cerrojos SET generacion = generacion + 1 WHERE tabla = ANY($1::text[])",
                         {Param::Text(tables)}, Format::kText, nullptr, ServerStep::kUpdate);
}

Outcome ServerStore::RoomForOneMore(const RecordLayout& layout) {
  // Counted under the lock, so that two desks adding at once cannot pass the limit.
  Result result;
  Outcome status = connection_.Run("SELECT count(*) FROM " + TableOf(layout), {}, Format::kText, &result);
  if (status.ok() && result.integer(0, 0) >= storage::kMostCatalogRecords) {
    return Outcome::CatalogFull(layout.file_name, storage::kMostCatalogRecords);
  }
  return status;
}

Outcome ServerStore::Existing(const RecordLayout& layout, bool* exists) {
  Result result;
  Outcome status = connection_.Run("SELECT count(*) FROM archivos WHERE nombre = $1", {Param::Text(layout.file_name)},
                                   Format::kText, &result);
  if (status.ok()) *exists = result.integer(0, 0) > 0;
  return status;
}

Outcome ServerStore::MakeExist(const RecordLayout& layout) {
  return connection_.Run("INSERT INTO archivos VALUES ($1) ON CONFLICT DO NOTHING", {Param::Text(layout.file_name)},
                         Format::kText, nullptr, ServerStep::kUpdate);
}

Outcome ServerStore::Generation(const RecordLayout& layout, int64_t* generation) {
  Result result;
  Outcome status = connection_.Run("SELECT generacion FROM cerrojos WHERE tabla = $1", {Param::Text(TableOf(layout))},
                                   Format::kText, &result);
  if (status.ok() && result.rows() != 1) return Outcome::NotPrepared(server(), ServerStep::kQuery, "cerrojos");
  if (status.ok()) *generation = result.integer(0, 0);
  return status;
}

Outcome ServerStore::Make(const RecordLayout& layout) {
  return AsReading(Transaction(Access::kWrite, {}, [&] { return MakeExist(layout); }));
}

Outcome ServerStore::AsReading(const Outcome& status) const {
  // Only what the action reads was at stake: no change of the user's is in doubt.
  if (status.outcome_unknown())
    return Outcome::ServerError(server(), ServerStep::kQuery, store::sqlstate::kConnectionFailure, status);
  return status;
}

Outcome ServerStore::ReadRecords(const RecordLayout& layout, Records* records, const std::string& where,
                                 const std::vector<Param>& params) {
  const std::string table = TableOf(layout);
  Result result;
  Outcome status = connection_.Run(
      "SELECT coalesce(string_agg(" + RecordExpression(layout) +
          ", ''::bytea ORDER BY pos), ''::bytea), "
          "coalesce(string_agg(int8send(id) || int8send(version), ''::bytea ORDER BY pos), ''::bytea), count(*) FROM " +
          table + where,
      params, Format::kBinary, &result);
  if (!status.ok()) return status;
  const std::span<const uint8_t> image = result.bytes(0, 0);
  const std::span<const uint8_t> rows = result.bytes(0, 1);
  const int64_t count = result.integer(0, 2);
  // Each field is a column of exactly its width, so this holds unless the server sent
  // something else than what was asked.
  if (image.size() != static_cast<size_t>(count) * layout.length || rows.size() != static_cast<size_t>(count) * 16) {
    return Outcome::ServerError(server(), ServerStep::kQuery, store::sqlstate::kInternalError, std::string());
  }
  records->image.assign(image.begin(), image.end());
  records->count = static_cast<int32_t>(count);
  records->refs.resize(static_cast<size_t>(count));
  for (int32_t k = 0; k < records->count; ++k) {
    const std::span<const uint8_t> row = rows.subspan(static_cast<size_t>(k) * 16, 16);
    records->refs[static_cast<size_t>(k)] = {k + 1, BigEndian(row.first(8)), BigEndian(row.subspan(8, 8))};
  }
  return Outcome::OK();
}

Outcome ServerStore::Recover(store::Recovery* found) {
  // Nothing is ever left half done on the server, every action being one transaction;
  // only a sale whose outcome this desk does not know is settled first.
  *found = store::Recovery{};
  PendingSale pending;
  found->sale = SettlePendingSale(&pending);
  return Outcome::OK();
}

store::UnknownSale ServerStore::SettlePendingSale(PendingSale* pending) {
  using Found = store::UnknownSale::Outcome;
  store::UnknownSale news;
  news.record = kPendingSaleFile;
  PendingSaleFound found;
  const storage::Status read = ReadPendingSale(folder_, pending, &found);
  news.damaged = found.damaged;
  news.set_aside = found.set_aside;
  news.set_aside_as = found.set_aside_as;
  if (!read.ok() && found.set_aside) news.left_over = read;  // set aside, only not for good
  if (!read.ok() && !found.set_aside) {
    // Not to be read, or not to be moved out of the way: no sale may write over it.
    news.outcome = Found::kStillUnknown;
    news.why = read;
    return news;
  }
  if (!found.there) return news;
  news.invoice = pending->invoice;
  if (known_ && known_->pending.id == pending->id) {
    // A sale of this desk whose outcome is known here; only its record was left over.
    news.left_over = RemovePendingSale(folder_);
    return news;
  }
  bool there = false;
  const Outcome asked = SaleIsThere(pending->id, &there);
  if (!asked.ok()) {
    news.outcome = Found::kStillUnknown;
    news.why = WhyStillUnknown(asked);
    return news;
  }
  news.outcome = there ? Found::kRecorded : Found::kNotRecorded;
  known_ = KnownOutcome{*pending, there, true};
  news.left_over = RemovePendingSale(folder_);
  return news;
}

Outcome ServerStore::Exists(const RecordLayout& layout, bool* exists) {
  return Transaction(Access::kRead, {}, [&] { return Existing(layout, exists); });
}

Outcome ServerStore::ReadAll(const RecordLayout& layout, Records* records) {
  *records = Records{};
  bool exists = false;
  Outcome status = Transaction(Access::kRead, {}, [&] {
    Outcome s = Existing(layout, &exists);
    if (s.ok() && exists) s = ReadRecords(layout, records);
    return s;
  });
  // Reading a file that is not there makes it, empty, as opening a data file does.
  if (status.ok() && !exists) status = Make(layout);
  return status;
}

store::WriteResult ServerStore::SortAndReadAll(const RecordLayout& layout, Records* records) {
  // The records are read in a snapshot, with no turn taken, however long they take to
  // travel; the turn is taken only to write the new order, and only if nobody wrote the
  // table since the snapshot (its generation). Otherwise it is read again.
  for (int attempt = 0; attempt < kSortAttempts; ++attempt) {
    Records read;
    bool exists = false;
    int64_t generation = 0;
    Outcome status = Transaction(Access::kRead, {}, [&] {
      Outcome s = Existing(layout, &exists);
      if (s.ok()) s = Generation(layout, &generation);
      if (s.ok() && exists) s = ReadRecords(layout, &read);
      return s;
    });
    if (status.ok() && !exists) status = Make(layout);
    if (!status.ok()) return {status};

    const std::vector<int32_t> order = storage::NameOrder(read.image, read.count, layout);
    Records sorted;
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
    bool written = moved_rows.empty();
    if (!written) {
      status = AsReading(Transaction(Access::kWrite, {},
                                     [&] { return MoveRows(layout, generation, moved_rows, moved_to, &written); }));
      if (!status.ok()) return {status};
    }
    if (written) {
      *records = std::move(sorted);
      return {Outcome::OK()};
    }
  }
  return {Outcome::BusyElsewhere(server())};
}

Outcome ServerStore::MoveRows(const RecordLayout& layout, int64_t generation, const std::vector<int64_t>& rows,
                              const std::vector<int64_t>& places, bool* moved) {
  // One statement: its parameters, as long as the table, have all come before it takes
  // the table's turn, so that a desk that stops while sending them holds nobody. The
  // rows move only if the generation is still the one of the snapshot they were read in.
  const std::string table = TableOf(layout);
  Result result;
  Outcome status = connection_.Run(
      "WITH turno AS (SELECT generacion FROM cerrojos WHERE tabla = $3 FOR UPDATE), "
      "movidas AS (UPDATE " +
          table +
          " AS t SET pos = v.pos FROM unnest($1::bigint[], $2::integer[]) AS v(id, pos), "
          "turno WHERE t.id = v.id AND turno.generacion = $4 RETURNING 1) "
          "SELECT (SELECT generacion FROM turno) = $4, (SELECT count(*) FROM movidas)",
      {Param::Text(ArrayText(rows)), Param::Text(ArrayText(places)), Param::Text(table), Integer(generation)},
      Format::kText, &result, ServerStep::kUpdate);
  if (!status.ok()) return status;
  *moved = result.text(0, 0) == "t";
  if (!*moved) return status;  // written meanwhile: nothing was moved, the turn goes at COMMIT
  return BumpGenerations("{" + table + "}");
}

Outcome ServerStore::Read(const RecordLayout& layout, RecordRef* ref, std::vector<uint8_t>* record) {
  return Transaction(Access::kRead, {}, [&] {
    Result result;
    Outcome s = connection_.Run("SELECT int8send(pos::bigint), int8send(version), " + RecordExpression(layout) +
                                    " FROM " + TableOf(layout) + " WHERE id = $1",
                                {Integer(ref->row)}, Format::kBinary, &result);
    if (!s.ok()) return s;
    // Gone, or at another place than the list shows.
    if (result.rows() == 0 || BigEndian(result.bytes(0, 0)) != ref->number) return Outcome::ChangedElsewhere(server());
    ref->version = BigEndian(result.bytes(0, 1));
    const std::span<const uint8_t> bytes = result.bytes(0, 2);
    record->assign(bytes.begin(), bytes.end());
    return s;
  });
}

store::WriteResult ServerStore::Append(const RecordLayout& layout, std::span<const uint8_t> record) {
  return {Transaction(Access::kWrite, {&layout}, [&] {
    Outcome s = MakeExist(layout);
    if (s.ok() && storage::IsCatalog(layout)) s = RoomForOneMore(layout);
    if (!s.ok()) return s;
    return connection_.Run(InsertAtEnd(layout, Placeholders(layout, 1)), FieldParams(layout, record), Format::kText,
                           nullptr, ServerStep::kUpdate);
  })};
}

store::WriteResult ServerStore::Overwrite(const RecordLayout& layout, RecordRef* ref, std::span<const uint8_t> record) {
  int64_t version = 0;
  Outcome status = Transaction(Access::kWrite, {&layout}, [&] {
    // Only the row as listed: the same row, unchanged since, at the same place.
    std::vector<Param> params = FieldParams(layout, record);
    params.push_back(Integer(ref->row));
    params.push_back(Integer(ref->version));
    params.push_back(Integer(ref->number));
    Result result;
    Outcome s = connection_.Run(UpdateFields(layout, {"id", "version", "pos"}) + " RETURNING version", params,
                                Format::kText, &result, ServerStep::kUpdate);
    if (s.ok() && result.rows() == 0) return Outcome::ChangedElsewhere(server());
    if (s.ok()) version = result.integer(0, 0);
    return s;
  });
  if (status.ok()) ref->version = version;
  return {status};
}

store::WriteResult ServerStore::Delete(const RecordLayout& layout, const RecordRef& ref,
                                       const store::ConfirmDeletion& confirm) {
  // The question is asked with no transaction open, about the record as it is now.
  store::WriteResult deletion;
  RecordRef asked = ref;
  std::vector<uint8_t> record;
  deletion.outcome = Read(layout, &asked, &record);
  if (!deletion.ok()) return deletion;
  deletion.confirmed = confirm(record);
  if (!deletion.confirmed) return deletion;
  deletion.outcome = Transaction(Access::kWrite, {&layout}, [&] {
    Result result;
    Outcome s =
        connection_.Run("DELETE FROM " + TableOf(layout) + " WHERE id = $1 AND version = $2 AND pos = $3 RETURNING id",
                        {Integer(asked.row), Integer(asked.version), Integer(asked.number)}, Format::kText, &result,
                        ServerStep::kUpdate);
    if (s.ok() && result.rows() == 0) return Outcome::ChangedElsewhere(server());
    if (!s.ok()) return s;
    // The records after it close up, as they do in the file.
    return connection_.Run("UPDATE " + TableOf(layout) + " SET pos = pos - 1 WHERE pos > $1", {Integer(asked.number)},
                           Format::kText, nullptr, ServerStep::kUpdate);
  });
  return deletion;
}

Outcome ServerStore::Visit(const RecordLayout& layout,
                           const std::function<void(std::span<const uint8_t> record)>& visit, bool* shown) {
  *shown = false;
  Records records;
  Outcome status = ReadAll(layout, &records);
  if (!status.ok()) return status;
  // The snapshot is closed: the messages wait for the user with nothing held.
  for (int32_t k = 1; k <= records.count; ++k) visit(storage::RecordOfImage(records.image, k, layout.length));
  *shown = true;
  return status;
}

Outcome ServerStore::LastSale(storage::RegistroVenta* venta) {
  const RecordLayout& layout = storage::VentaLayout();
  bool exists = false;
  Outcome status = Transaction(Access::kRead, {}, [&] {
    Outcome s = Existing(layout, &exists);
    Result result;
    if (s.ok() && exists) {
      s = connection_.Run(
          "SELECT " + RecordExpression(layout) + " FROM " + TableOf(layout) + " ORDER BY pos DESC LIMIT 1", {},
          Format::kBinary, &result);
    }
    if (s.ok() && exists && result.rows() == 1)
      *venta = storage::RecordFromBytes<storage::RegistroVenta>(result.bytes(0, 0));
    return s;
  });
  if (status.ok() && !exists) status = Make(layout);
  return status;
}

Outcome ServerStore::SaleIsThere(const std::string& id, bool* there) {
  // After the sales' turn, which the transaction that sent the sale holds until it has
  // committed or rolled back: a COMMIT that the server has received but not yet carried
  // out is waited for, never taken for a sale that is not there. Shared: asking writes
  // nothing, and two desks may ask at once.
  const std::string ventas = TableOf(storage::VentaLayout());
  return Transaction(Access::kWrite, {}, [&] {
    Outcome s = connection_.Run("SELECT 1 FROM cerrojos WHERE tabla = $1 FOR SHARE", {Param::Text(ventas)},
                                Format::kText, nullptr, ServerStep::kQuery);
    Result result;
    if (s.ok()) {
      s = connection_.Run("SELECT count(*) FROM " + ventas + " WHERE puesto_venta = $1", {Param::Text(id)},
                          Format::kText, &result);
    }
    if (s.ok()) *there = result.integer(0, 0) > 0;
    return s;
  });
}

Outcome ServerStore::ReadNamedProducts(const std::vector<store::SaleLine>& lines, Records* products) {
  std::vector<Param> names;
  std::string placeholders;
  for (const store::SaleLine& line : lines) {
    // A text that the code page cannot hold names no stored product.
    std::vector<uint8_t> bytes;
    if (!storage::Utf8ToCp1252(storage::Trim(line.product), &bytes)) continue;
    const Param name = Param::Bytes(bytes);
    if (std::any_of(names.begin(), names.end(), [&](const Param& named) { return named.value == name.value; }))
      continue;
    names.push_back(name);
    placeholders += (placeholders.empty() ? "$" : ", $") + std::to_string(names.size());
  }
  *products = Records{};
  if (names.empty()) return Outcome::OK();
  return ReadRecords(storage::ProductoLayout(), products,
                     " WHERE trim(both ' '::bytea from detalle) IN (" + placeholders + ")", names);
}

Outcome ServerStore::WriteSale(const store::SaleWrite& sale, const std::string& id,
                               const std::function<Outcome(const store::SaleWrite&)>& before_commit,
                               bool* answer_lost) {
  const std::vector<const RecordLayout*> tables = {&storage::ProductoLayout(), &storage::VentaLayout(),
                                                   &storage::DetalleVentaLayout()};
  return Transaction(
      Access::kWrite, tables,
      [&] {
        Outcome s;
        for (const RecordLayout* layout : tables) {
          if (s.ok()) s = MakeExist(*layout);
        }
        // Of the products, only those that the sale changes travel under the turn: the
        // records whose name, trimmed, is a line's product text, trimmed (StockChanges).
        Records products;
        if (s.ok()) s = ReadNamedProducts(sale.stock, &products);
        store::SaleWrite written = sale;
        if (s.ok()) s = NumberAfterLastSale(&written);
        if (s.ok()) s = InsertSale(written, id);
        if (s.ok()) s = TakeStock(products, sale.stock);
        if (s.ok()) s = before_commit(written);
        return s;
      },
      answer_lost);
}

Outcome ServerStore::NumberAfterLastSale(store::SaleWrite* sale) {
  // The number after the last sale recorded, whatever the window showed.
  const RecordLayout& ventas = storage::VentaLayout();
  Result last;
  const Outcome status = connection_.Run("SELECT numfactura FROM " + TableOf(ventas) + " ORDER BY pos DESC LIMIT 1", {},
                                         Format::kBinary, &last);
  if (!status.ok()) return status;
  storage::FixedText<10> last_number;
  if (last.rows() == 1) std::copy_n(last.bytes(0, 0).begin(), 10, last_number.bytes().begin());
  sale->venta.NumFactura.Assign(storage::FormatNumber(storage::ParseNumber(last_number.Text()) + 1));
  for (auto& line : sale->lines) line.NumFactura = sale->venta.NumFactura;
  return status;
}

Outcome ServerStore::InsertSale(const store::SaleWrite& sale, const std::string& id) {
  // The sale with this desk's id for it, then its lines, each after the last.
  const RecordLayout& ventas = storage::VentaLayout();
  const RecordLayout& detalle = storage::DetalleVentaLayout();
  std::vector<Param> params = FieldParams(ventas, storage::RecordBytes(sale.venta));
  params.push_back(Param::Text(id));
  Outcome status = connection_.Run(
      InsertAtEnd(ventas, Placeholders(ventas, 1) + ", $" + std::to_string(params.size()), {"puesto_venta"}), params,
      Format::kText, nullptr, ServerStep::kUpdate);
  const std::string line_sql = InsertAtEnd(detalle, Placeholders(detalle, 1));
  for (const auto& line : sale.lines) {
    if (!status.ok()) break;
    status = connection_.Run(line_sql, FieldParams(detalle, storage::RecordBytes(line)), Format::kText, nullptr,
                             ServerStep::kUpdate);
  }
  return status;
}

Outcome ServerStore::TakeStock(const Records& products, const std::vector<store::SaleLine>& lines) {
  // The stock from the products as they stand now, under the turn.
  const RecordLayout& productos = storage::ProductoLayout();
  const std::string sql = UpdateFields(productos, {"id"});
  Outcome status;
  for (const store::ProductChange& change : store::StockChanges(products.image, lines)) {
    std::vector<Param> params = FieldParams(productos, storage::RecordBytes(change.record));
    params.push_back(Integer(products.refs[static_cast<size_t>(change.number - 1)].row));
    status = connection_.Run(sql, params, Format::kText, nullptr, ServerStep::kUpdate);
    if (!status.ok()) break;
  }
  return status;
}

store::SaleResult ServerStore::RecordSale(const store::SaleWrite& sale) {
  using Found = store::UnknownSale::Outcome;
  using Unknown = store::SaleResult::Unknown;
  store::SaleResult result;
  // A sale whose outcome is unknown comes first (the gate has asked already, when the
  // server could tell: its record is gone then).
  PendingSale earlier;
  const store::UnknownSale news = SettlePendingSale(&earlier);
  result.earlier = news;
  if (news.outcome == Found::kStillUnknown) {
    result.status = Outcome::OutcomeUnknown(server(), news.why);
    result.unknown = !news.damaged && SameSale(earlier.sale, sale) ? Unknown::kThisSaleStill : Unknown::kEarlierSale;
    result.unknown_invoice = news.invoice;
    return result;
  }
  // The same sale again, whose outcome has just been told: recorded once, at most.
  const bool tried_again = known_ && known_->was_unknown && SameSale(known_->pending.sale, sale);
  if (tried_again && known_->recorded) {
    result.already_recorded_as = known_->pending.invoice;
    known_.reset();
    return result;
  }
  result.recorded_after_not_recorded = tried_again;

  PendingSale pending{NewSaleId(), "", sale};
  bool answer_lost = false;
  result.status = WriteSale(
      sale, pending.id,
      [&](const store::SaleWrite& written) {
        pending.invoice = written.venta.NumFactura.Trimmed();
        return WritePendingSale(folder_, pending);
      },
      &answer_lost);
  bool there = result.status.ok();
  if (answer_lost) {
    // The server may have the sale: it is asked at once, and again before the next one.
    connection_.Close();
    const Outcome asked = SaleIsThere(pending.id, &there);
    if (!asked.ok()) {
      result.unknown = Unknown::kThisSale;
      result.unknown_invoice = pending.invoice;
      return result;
    }
    // Not recorded: nothing changed, and the sale can be tried again.
    if (!there)
      result.status =
          Outcome::ServerError(server(), ServerStep::kUpdate, store::sqlstate::kConnectionFailure, result.status);
    if (there) result.status = Outcome::OK();
    result.recorded_after_lost_answer = there;
  }
  // The outcome is known: the record goes. Should it stay, this desk still knows.
  known_ = KnownOutcome{pending, there, false};
  result.record_left = RemovePendingSale(folder_);
  if (result.record_left.ok()) known_.reset();
  if (result.status.ok() && pending.invoice != sale.venta.NumFactura.Trimmed()) {
    result.renumbered_as = pending.invoice;
  }
  return result;
}

Outcome ServerStore::ReadTogether(const std::vector<const RecordLayout*>& layouts, std::vector<Records>* records) {
  std::vector<Records> read(layouts.size());
  // One snapshot for all of them, each table fetched in parts (the sales may be
  // millions), and nothing locked but what a plain read takes, which no writer waits for.
  Outcome status = Transaction(Access::kRead, {}, [&] {
    Result files;
    Outcome s = connection_.Run("SELECT nombre FROM archivos", {}, Format::kText, &files);
    std::set<std::string> there;
    for (int row = 0; s.ok() && row < files.rows(); ++row) there.insert(files.text(row, 0));
    for (size_t i = 0; s.ok() && i < layouts.size(); ++i) {
      if (!there.count(layouts[i]->file_name)) continue;
      Records& table = read[i];
      s = FetchInParts(connection_, *layouts[i], [&](std::span<const uint8_t> part, int64_t count) {
        // One past the count must still be a record number, as in a file.
        if (count >= std::numeric_limits<int32_t>::max() - 1 - table.count) {
          return Outcome::ServerError(server(), ServerStep::kQuery, "",
                                      "more records in " + TableOf(*layouts[i]) + " than a file holds");
        }
        table.image.insert(table.image.end(), part.begin(), part.end());
        table.count += static_cast<int32_t>(count);
        return Outcome::OK();
      });
    }
    return s;
  });
  if (status.ok()) *records = std::move(read);
  return status;
}

}  // namespace server
