#pragma once
// The practice's data on a PostgreSQL server that several desks share (schema.h).
//
// Every action is one transaction. One that writes runs in READ COMMITTED and takes,
// as its first statement, the writers' turns of the tables it writes (the rows of
// `cerrojos`, schema.h), always in the order of the data files (clients, products,
// suppliers, sales, sale lines): writers of a table go one at a time, readers never
// wait, and no two desks can wait for each other. One that only reads reads one REPEATABLE READ READ
// ONLY snapshot. No transaction is open while the user is asked anything.
//
// A record that another desk has changed, moved or deleted since it was listed is
// never written over (Status::ChangedElsewhere). A sale takes its invoice number inside
// its transaction: if another desk recorded the number shown first, the sale takes the
// next free one and says so. A sale carries an id made here; when the answer to its
// COMMIT is lost, the store asks the server for that id before it records another.

#include <optional>
#include <string>

#include "server/connection.h"
#include "store/store.h"

namespace server {

class ServerStore final : public store::Store {
 public:
  explicit ServerStore(ConnectionSettings settings);

  storage::Status Recover(storage::Recovery* found) override;
  storage::Status Exists(const storage::RecordLayout& layout, bool* exists) override;
  storage::Status ReadAll(const storage::RecordLayout& layout, store::Records* records) override;
  storage::Status SortAndReadAll(const storage::RecordLayout& layout, const std::string& temp_file,
                                 store::Records* records, bool* replaced) override;
  storage::Status Read(const storage::RecordLayout& layout, store::RecordRef* ref,
                       std::vector<uint8_t>* record) override;
  storage::Status Append(const storage::RecordLayout& layout, std::span<const uint8_t> record) override;
  storage::Status Overwrite(const storage::RecordLayout& layout, store::RecordRef* ref,
                            std::span<const uint8_t> record) override;
  storage::Status Delete(const storage::RecordLayout& layout, const std::string& temp_file,
                         const store::RecordRef& ref, const store::ConfirmDeletion& confirm, bool* dropped,
                         bool* replaced) override;
  storage::Status Visit(const storage::RecordLayout& layout,
                        const std::function<void(std::span<const uint8_t> record)>& visit, bool* shown) override;
  storage::Status LastSale(storage::RegistroVenta* venta, bool pending) override;
  store::SaleResult RecordSale(const store::SaleWrite& sale) override;
  storage::Status ReadTogether(const std::vector<const storage::RecordLayout*>& layouts,
                               std::vector<store::Records>* records) override;

  const std::string& server() const { return connection_.server(); }

 private:
  // A sale whose COMMIT was sent and never answered.
  struct UnknownSale {
    std::string id;
    std::string invoice;
  };

  // Runs `body` in one transaction: a read-only snapshot, or a writing transaction that
  // first locks `locked` (in the data files' order). *answer_lost tells, after a
  // failure, that COMMIT was sent but no answer came: the outcome is unknown.
  enum class Access { kRead, kWrite };
  // Connects when not connected, and checks the database's schema version.
  storage::Status Connect();
  storage::Status Transaction(Access access, const std::vector<const storage::RecordLayout*>& locked,
                              const std::function<storage::Status()>& body, bool* answer_lost = nullptr);
  // The records of a table in order, with their rows and versions.
  storage::Status ReadRecords(const storage::RecordLayout& layout, store::Records* records);
  // Within a writing transaction: the "file" is made when missing.
  storage::Status MakeExist(const storage::RecordLayout& layout);
  storage::Status Existing(const storage::RecordLayout& layout, bool* exists);
  // Whether a sale of this id is on the server.
  storage::Status SaleIsThere(const std::string& id, bool* there);
  storage::Status WriteSale(const store::SaleWrite& sale, const std::string& id, store::SaleWrite* written,
                            bool* answer_lost);

  Connection connection_;
  std::optional<UnknownSale> unknown_sale_;
};

}  // namespace server
