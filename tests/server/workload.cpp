/*
 * Drives one simulated desk through a seeded run of random sales and catalog actions, and keeps
 * for each action what was written, what the store answered and two marks from a server sequence.
 * RunDesk builds a Desk, whose Run picks a kind of action, takes a mark, acts through the desk's
 * ServerStore and takes a second mark. Instrument must run on the database first: it creates the
 * sequence behind the marks and the triggers that log changed rows with marks of that same
 * sequence. Changes reads that log back, and Initial gives the starting data.
 */
#include "workload.h"

#include <random>
#include <set>
#include <sstream>

#include "messages/status_messages.h"
#include "server/server_store.h"
#include "storage/name_sort.h"
#include "storage/numbers.h"
#include "storage/record_file.h"
#include "storage/records.h"
#include "store/sqlstate.h"
#include "support/in_memory_file_system.h"
#include "support/record_builder.h"
#include "workload_records.h"

namespace server_testing::workload {
namespace {

using testing_support::Join;
using testing_support::Record;

// Initial indexes the first twelve entries directly, so the list must not get shorter than that.
// Several names hold accented letters, which the listings must put in order too.
const char* kSurnames[] = {"Álvarez", "Benítez", "Castro", "Díaz",   "Espinoza", "Fuentes",
                           "Gómez",   "Herrera", "Ibáñez", "Juárez", "López",    "Muñoz"};

// A conflict and a lock timeout are ordinary results when desks compete; what is left over counts
// as a fault.
Outcome OutcomeOf(const store::Outcome& status) {
  if (status.ok()) return Outcome::kDone;
  if (status.conflict()) return Outcome::kConflict;
  if (status.sqlstate() == store::sqlstate::kLockNotAvailable) return Outcome::kBusy;
  return Outcome::kUnexpected;
}

// The desk's own connection settings, named after it so that the changes it makes can
// be told from the others'.
server::ConnectionSettings DeskSettings(const testing_support::TestDatabase& db, int desk) {
  // A copy, so that the other desks keep their own name. The value is replaced where the keyword
  // is already among the settings; it is not added. Changes cuts the desk number out of this name,
  // so the prefix and the cut there must change together.
  server::ConnectionSettings settings = db.settings();
  for (auto& [keyword, value] : settings.keywords) {
    if (keyword == "application_name") value = "puesto" + std::to_string(desk);
  }
  return settings;
}

class Desk {
 public:
  Desk(const testing_support::TestDatabase& db, int number, uint64_t seed)
      : number_(number), store_(DeskSettings(db, number), folder_), marks_(db.owner_conninfo()) {
    // The desk number goes into the seed as well, so that desks sharing one seed make different
    // choices.
    std::seed_seq seeds{seed, static_cast<uint64_t>(number)};
    random_.seed(seeds);
  }

  DeskLog Run(int actions) {
    DeskLog log;
    for (int k = 1; k <= actions; ++k) {
      Action action;
      action.desk = number_;
      action.tag = "d" + std::to_string(number_) + "." + std::to_string(k);
      // Both ends are included, so the pick has 100 values: 40 in 100 are sales, 10 listings, 15
      // client changes, 10 additions, 10 deletions and 15 price changes. A pick of 64 changes a
      // client and 65 adds one.
      const int pick = Uniform(0, 99);
      action.kind = pick < 40   ? Kind::kSale
                    : pick < 50 ? Kind::kList
                    : pick < 65 ? Kind::kChangeClient
                    : pick < 75 ? Kind::kAddClient
                    : pick < 85 ? Kind::kDeleteClient
                                : Kind::kChangePrice;
      // The two marks enclose the action: if it begins at 40 and its trigger draws 41, the end
      // mark is 42 or more. CheckConflicts finds the action behind a change by this.
      action.begin = Mark();
      Act(&action);
      action.end = Mark();
      log.push_back(std::move(action));
    }
    return log;
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Drawn on a session apart from the store's, so the mark is no part of the store's own work. An
  // empty answer gives -1, which CheckOutcomes reports as an action without marks.
  int64_t Mark() {
    const std::string mark = marks_.Value("SELECT nextval('prueba_marcas')");
    return mark.empty() ? -1 : std::stoll(mark);
  }

  void Act(Action* action) {
    switch (action->kind) {
      case Kind::kSale:
        Sell(action);
        break;
      case Kind::kList:
        List(action);
        break;
      case Kind::kChangeClient:
        ChangeClient(action);
        break;
      case Kind::kAddClient:
        AddClient(action);
        break;
      case Kind::kDeleteClient:
        DeleteClient(action);
        break;
      case Kind::kChangePrice:
        ChangePrice(action);
        break;
    }
  }

  void Tell(Action* action, const store::Outcome& status) {
    action->outcome = OutcomeOf(status);
    if (action->outcome == Outcome::kUnexpected) action->message = messages::Message(status);
  }

  // The number that the sales window shows, then the sale.
  void Sell(Action* action) {
    // Another desk may record a sale between this read and RecordSale. The number shown is then
    // taken, and the store answers with the one it used instead.
    storage::RegistroVenta last;
    const store::Outcome read = store_.LastSale(&last);
    if (!read.ok()) return Tell(action, read);
    const std::string shown = storage::FormatNumber(storage::ParseNumber(last.NumFactura.Text()) + 1);
    const int lines = Uniform(1, 3);
    for (int k = 0; k < lines; ++k) {
      // The same product can come up twice in one sale, and "Bozal" matches no product at all.
      action->lines.push_back({kSoldProducts[Uniform(0, std::size(kSoldProducts) - 1)], std::to_string(Uniform(1, 5))});
    }
    const store::SaleResult result = store_.RecordSale(SaleOf(shown, action->tag, action->lines));
    Tell(action, result.status);
    if (result.status.ok()) action->invoice = result.renumbered_as.empty() ? shown : result.renumbered_as;
    action->renumbered = !result.renumbered_as.empty();
    // Checked after Tell because it overrides even a sale told as done: in this workload no sale
    // may end half restored, with a lost answer or with an earlier sale unresolved.
    if (!result.restored || result.recorded_after_lost_answer || !result.unknown_invoice.empty() ||
        result.earlier.outcome != store::UnknownSale::Outcome::kNone) {
      action->outcome = Outcome::kUnexpected;
      action->message = "a sale said it was half done or of unknown outcome: " + messages::Message(result.status);
    }
  }

  // "Ver la lista": the clients in name order, each entry standing for its record.
  bool List(Action* action, store::Records* listed = nullptr) {
    store::Records records;
    const store::Outcome status = store_.SortAndReadAll(storage::ClienteLayout(), &records).outcome;
    Tell(action, status);
    if (!status.ok()) return false;
    action->listing_fault = ListingFault(records);
    if (listed) *listed = std::move(records);
    return action->listing_fault.empty();
  }

  // Gives the first broken rule in words, or an empty string. The sizes are compared first because
  // the loops below index the entries and the bytes by the count.
  static std::string ListingFault(const store::Records& records) {
    const size_t length = storage::ClienteLayout().length;
    if (records.refs.size() != static_cast<size_t>(records.count) ||
        records.image.size() != static_cast<size_t>(records.count) * length) {
      return "a listing's count, entries and bytes disagree";
    }
    std::set<int64_t> rows;
    std::set<std::string> tags;
    for (int32_t k = 0; k < records.count; ++k) {
      const store::RecordRef& ref = records.refs[static_cast<size_t>(k)];
      if (ref.number != k + 1)
        return "a listing's entry " + std::to_string(k + 1) + " stands for number " + std::to_string(ref.number);
      if (!rows.insert(ref.row).second) return "a listing shows row " + std::to_string(ref.row) + " twice";
      const std::string tag = TagOf(Client(), storage::RecordOfImage(records.image, k + 1, length));
      if (!tags.insert(tag).second) return "a listing shows the record " + tag + " twice";
    }
    // The records are sorted again by the same layout: a list already in order gives each position
    // back unchanged, 0, 1, 2 and so on.
    const std::vector<int32_t> order = storage::NameOrder(records.image, records.count, storage::ClienteLayout());
    for (int32_t k = 0; k < records.count; ++k) {
      if (order[static_cast<size_t>(k)] != k) return "a listing is not in name order";
    }
    return {};
  }

  // Whether the list holds no entry to act on (the others' deletions can empty it).
  static bool Empty(Action* action, const store::Records& listed) {
    // Replaces the kDone that the listing left; otherwise CheckCatalog would take the action for a
    // write that was done.
    if (listed.count == 0) action->outcome = Outcome::kNoRecord;
    return listed.count == 0;
  }

  // "Modificar": list, pick an entry, read its record, write it over with a new name.
  void ChangeClient(Action* action) {
    store::Records listed;
    if (!List(action, &listed) || Empty(action, listed)) return;
    store::RecordRef ref = listed.refs[static_cast<size_t>(Uniform(0, listed.count - 1))];
    action->row = ref.row;
    std::vector<uint8_t> record;
    const store::Outcome read = store_.Read(storage::ClienteLayout(), &ref, &record);
    if (!read.ok()) return Tell(action, read);
    // Taken from the record just read and not from the listing, as this is the version that the
    // new record claims to replace.
    action->replaced_tag = TagOf(Client(), record);
    action->written = ClientRecord(action->tag, kSurnames[Uniform(0, std::size(kSurnames) - 1)], action->replaced_tag);
    Tell(action, store_.Overwrite(storage::ClienteLayout(), &ref, action->written).outcome);
  }

  // "Dar de alta": a new client at the end of the list.
  void AddClient(Action* action) {
    action->written = ClientRecord(action->tag, kSurnames[Uniform(0, std::size(kSurnames) - 1)], kNew);
    Tell(action, store_.Append(storage::ClienteLayout(), action->written).outcome);
  }

  // "Dar de baja": list, pick an entry, confirm the record as it now is.
  void DeleteClient(Action* action) {
    store::Records listed;
    if (!List(action, &listed) || Empty(action, listed)) return;
    const store::RecordRef ref = listed.refs[static_cast<size_t>(Uniform(0, listed.count - 1))];
    action->row = ref.row;
    const store::WriteResult deletion =
        store_.Delete(storage::ClienteLayout(), ref, [&](std::span<const uint8_t> record) {
          // Noted at the moment of confirming, from the record that the store hands over then,
          // which may be newer than the one listed.
          action->replaced_tag = TagOf(Client(), record);
          return true;
        });
    Tell(action, deletion.outcome);
    if (deletion.ok() && !deletion.confirmed) {
      action->outcome = Outcome::kUnexpected;
      action->message = "a deletion confirmed was not dropped";
    }
  }

  // A product's price changed, its stock written as read: a sale in between must make
  // the write a conflict, never take the sale's stock back.
  void ChangePrice(Action* action) {
    store::Records products;
    const store::Outcome status = store_.ReadAll(storage::ProductoLayout(), &products);
    if (!status.ok()) return Tell(action, status);
    if (products.count == 0) return;
    const int32_t k = Uniform(0, products.count - 1);
    store::RecordRef ref = products.refs[static_cast<size_t>(k)];
    action->row = ref.row;
    // Record numbers start at 1 while the entries are indexed from 0, hence k + 1. The copy keeps
    // the stock as it was read, and the write sends it back.
    action->written = storage::RecordOfImage(products.image, k + 1, storage::ProductoLayout().length);
    action->replaced_tag = TagOf(Product(), action->written);
    // Field 2 is the price, and field 3, the stock, is left alone. The old tag was taken above,
    // before Tag writes over it.
    storage::AssignField(storage::ProductoLayout(), action->written, 2, std::to_string(Uniform(1, 999)));
    Tag(Product(), action->written, action->tag, action->replaced_tag);
    Tell(action, store_.Overwrite(storage::ProductoLayout(), &ref, action->written).outcome);
  }

  const int number_;
  // Each desk has a folder of its own.
  testing_support::InMemoryFileSystem folder_;
  // Declared after the folder that it is built with, so that the folder is constructed first and
  // destroyed last.
  server::ServerStore store_;
  testing_support::PgSession marks_;
  std::mt19937_64 random_;
};

}  // namespace

// One client for each surname, tagged i0 to i11. There are no sales yet, which is why CheckSales
// can expect invoice numbers from 1.
testing_support::DataFiles Initial() {
  std::vector<std::vector<uint8_t>> clients;
  for (int k = 0; k < 12; ++k) clients.push_back(ClientRecord("i" + std::to_string(k), kSurnames[k], kNew));
  return {{"clientes.dat", Join(clients)},
          {"productos.dat", InitialProducts()},
          {"ventas.dat", {}},
          {"detalleventas.dat", {}}};
}

// The trigger writes as the test's owner (SECURITY DEFINER): the desks' role may not
// touch the test's own table.
bool Instrument(testing_support::PgSession& session) {
  // The triggers fire within the desk's own statement, so current_setting gives the name of the
  // desk that made the change. A change rolled back takes its log row with it, though the mark it
  // drew stays used. Additions are not logged.
  return session.Exec(
      "CREATE SEQUENCE prueba_marcas; "
      "CREATE TABLE prueba_cambios (tabla text, fila bigint, puesto text, marca bigint); "
      "CREATE FUNCTION prueba_anotar() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$ BEGIN "
      "  INSERT INTO prueba_cambios VALUES (TG_TABLE_NAME, OLD.id, current_setting('application_name'), "
      "                                     nextval('prueba_marcas')); "
      "  RETURN NULL; "
      "END $$; "
      "CREATE TRIGGER prueba_anotar AFTER UPDATE OR DELETE ON clientes FOR EACH ROW EXECUTE FUNCTION prueba_anotar(); "
      "CREATE TRIGGER prueba_anotar AFTER UPDATE OR DELETE ON productos FOR EACH ROW EXECUTE FUNCTION prueba_anotar()");
}

std::vector<Change> Changes(testing_support::PgSession& session) {
  // The rows come as one text of four words each, such as "clientes 5 3 41": table, row, desk,
  // mark. The desk is what follows the six letters of "puesto", so "puesto3" gives 3. The rows
  // have no set order, and CheckConflicts needs none.
  std::istringstream rows(session.Value(
      "SELECT string_agg(tabla || ' ' || fila || ' ' || substr(puesto, 7) || ' ' || marca, ' ') FROM prueba_cambios"));
  std::vector<Change> changes;
  for (Change change; rows >> change.table >> change.row >> change.desk >> change.mark;) changes.push_back(change);
  return changes;
}

DeskLog RunDesk(const testing_support::TestDatabase& db, int desk, uint64_t seed, int actions) {
  return Desk(db, desk, seed).Run(actions);
}

}  // namespace server_testing::workload
