#pragma once
// The practice's data on a PostgreSQL server that several desks share (schema.h).
//
// Every action is one transaction, or a reading and then a short writing one. One that
// writes runs in READ COMMITTED and takes, as its first statement, the writers' turns of
// the tables it writes (the rows of `cerrojos`, schema.h), always in the order of the
// data files (clients, products, suppliers, sales, sale lines): writers of a table go
// one at a time, readers never wait, and no two desks can wait for each other. One that
// only reads reads one REPEATABLE READ READ ONLY snapshot. No transaction is open while
// the user is asked anything, and no turn is held while a whole table travels: a listing
// reads its catalog in a snapshot and then writes its order under the turn if nobody
// wrote the catalog meanwhile (the table's generation); a sale reads under its turns only
// the products it changes. A desk that stops anywhere holds others only while its
// transaction is idle, which the server ends after its limit.
//
// A record that another desk has changed, moved or deleted since it was listed is
// never written over (Status::ChangedElsewhere). A sale takes its invoice number inside
// its transaction: if another desk recorded the number shown first, the sale takes the
// next free one and says so.
//
// A sale carries an id made here. Before its COMMIT is sent, the sale is written down in
// the desk's folder (server/pending_sale.h); once the server has answered, that record
// is removed. When the answer is lost, the server is asked for that id; while it cannot
// tell, the record stays, across restarts too, and no other sale is recorded: every
// action asks again first (Recover), and the sale itself, tried again, is recorded once
// at most.

#include <optional>
#include <string>

#include "server/connection.h"
#include "server/pending_sale.h"
#include "server/transaction.h"
#include "storage/file_system.h"
#include "store/store.h"

namespace server {

class ServerStore final : public store::Store {
 public:
  // `desk_folder` is the desk's own folder, where a sale whose outcome is not known yet
  // is kept.
  ServerStore(ConnectionSettings settings, storage::FileSystem& desk_folder);

  store::Outcome Recover(store::Recovery* found) override;
  store::Outcome Exists(const storage::RecordLayout& layout, bool* exists) override;
  store::Outcome ReadAll(const storage::RecordLayout& layout, store::Records* records) override;
  store::WriteResult SortAndReadAll(const storage::RecordLayout& layout, store::Records* records) override;
  store::Outcome Read(const storage::RecordLayout& layout, store::RecordRef* ref,
                      std::vector<uint8_t>* record) override;
  store::WriteResult Append(const storage::RecordLayout& layout, std::span<const uint8_t> record) override;
  store::WriteResult Overwrite(const storage::RecordLayout& layout, store::RecordRef* ref,
                               std::span<const uint8_t> record) override;
  store::WriteResult Delete(const storage::RecordLayout& layout, const store::RecordRef& ref,
                            const store::ConfirmDeletion& confirm) override;
  store::Outcome Visit(const storage::RecordLayout& layout,
                       const std::function<void(std::span<const uint8_t> record)>& visit, bool* shown) override;
  store::Outcome LastSale(storage::RegistroVenta* venta) override;
  store::SaleResult RecordSale(const store::SaleWrite& sale) override;
  store::Outcome ReadTogether(const std::vector<const storage::RecordLayout*>& layouts,
                              std::vector<store::Records>* records) override;

  const std::string& server() const { return connection_.server(); }

  // How often a listing reads its table when another desk wrote it between the reading
  // and the writing of its order, before it says that another desk is busy.
  static constexpr int kSortAttempts = 5;

 private:
  // A sale whose outcome the server told after it had been unknown, or a sale of this
  // desk whose record could not be removed once its outcome was known.
  struct KnownOutcome {
    PendingSale pending;
    bool recorded = false;
    // It had been unknown: the same sale tried again is not recorded again.
    bool was_unknown = false;
  };

  // Runs `body` in one transaction (transaction.h): a read-only snapshot, or a writing
  // transaction that first takes the turns of `locked` (in the data files' order).
  // *answer_lost tells, after a failure, that COMMIT was sent but no answer came: the
  // outcome is unknown.
  // Connects when not connected, and checks the database's schema version.
  store::Outcome Connect();
  store::Outcome Transaction(Access access, const std::vector<const storage::RecordLayout*>& locked,
                             const std::function<store::Outcome()>& body, bool* answer_lost = nullptr);
  // The records of a table in order, with their rows and versions; with `where`, those
  // that it picks ("WHERE ...", with `params`).
  store::Outcome ReadRecords(const storage::RecordLayout& layout, store::Records* records,
                             const std::string& where = "", const std::vector<Param>& params = {});
  // The products that the sale's lines name (StockChanges), in record order.
  store::Outcome ReadNamedProducts(const std::vector<store::SaleLine>& lines, store::Records* products);
  // The table's generation (cerrojos), which every transaction that writes it moves on.
  store::Outcome Generation(const storage::RecordLayout& layout, int64_t* generation);
  // Within a writing transaction: moves those of these tables on ("{clientes,...}").
  store::Outcome BumpGenerations(const std::string& tables);
  // Within a writing transaction: the rows take these places, with the table's turn
  // taken, if nobody has written the table since `generation`; *moved tells whether.
  store::Outcome MoveRows(const storage::RecordLayout& layout, int64_t generation, const std::vector<int64_t>& rows,
                          const std::vector<int64_t>& places, bool* moved);
  // Makes the "file" exist, in a transaction of its own.
  store::Outcome Make(const storage::RecordLayout& layout);
  // A failure of a transaction that only made a "file" exist, or put a list in order:
  // a lost answer to its COMMIT puts no change of the user's in doubt.
  store::Outcome AsReading(const store::Outcome& status) const;
  // Within a writing transaction: the "file" is made when missing.
  store::Outcome MakeExist(const storage::RecordLayout& layout);
  store::Outcome Existing(const storage::RecordLayout& layout, bool* exists);
  // Within a writing transaction: a catalog that holds the most records a list shows
  // takes no more (Status::CatalogFull).
  store::Outcome RoomForOneMore(const storage::RecordLayout& layout);
  // Whether a sale of this id is on the server.
  store::Outcome SaleIsThere(const std::string& id, bool* there);
  // The sale whose record is in the folder: read, asked of the server, and its record
  // removed once the server has answered. *pending is that sale, when there is one.
  store::UnknownSale SettlePendingSale(PendingSale* pending);
  // Records the sale in one transaction; `before_commit` is given the sale as it is to be
  // committed (with the invoice number it took) and must succeed for COMMIT to be sent.
  store::Outcome WriteSale(const store::SaleWrite& sale, const std::string& id,
                           const std::function<store::Outcome(const store::SaleWrite&)>& before_commit,
                           bool* answer_lost);
  // WriteSale's steps: the sale's number, after the last one recorded (its lines take
  // it too); the sale and its lines put after the last ones; the stock that the lines
  // take off the products read under the turn.
  store::Outcome NumberAfterLastSale(store::SaleWrite* sale);
  store::Outcome InsertSale(const store::SaleWrite& sale, const std::string& id);
  store::Outcome TakeStock(const store::Records& products, const std::vector<store::SaleLine>& lines);

  Connection connection_;
  storage::FileSystem& folder_;
  std::optional<KnownOutcome> known_;
};

}  // namespace server
