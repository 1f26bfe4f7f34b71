// Two desks on one server, each a ServerStore of its own on the same database: what one
// desk does between another desk's listing and its action. A record that the other
// desk changed, moved or deleted is never written over; a table that the other desk
// holds makes a write give up with its message; a sale takes the next free invoice
// number and says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "action_trap.h"
#include "messages/status_messages.h"
#include "server/server_settings.h"
#include "server/server_store.h"
#include "storage/numbers.h"
#include "storage/record_file.h"
#include "support/case_name.h"
#include "support/in_memory_file_system.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/server_files.h"

namespace server {
namespace {

using store::RecordRef;
using store::Records;
using testing_support::DataFiles;
using testing_support::Join;
using testing_support::Record;

using Bytes = std::vector<uint8_t>;

const char* kChangedElsewhere = "Otro puesto cambió este registro o lo dio de baja. Vea la lista otra vez.";
const char* kBusyElsewhere = "Otro puesto está guardando datos. Intente otra vez en un momento.";

const storage::RecordLayout& Clientes() { return storage::ClienteLayout(); }

Bytes Client(const std::string& code, const std::string& surname) {
  return Record(Clientes(), {code, "Ana", surname, "Perro"});
}

// The catalog as both desks listed it, in name order.
std::vector<Bytes> Listed() { return {Client("1", "Bravo"), Client("2", "Delta"), Client("3", "Foxtrot")}; }

class TwoDesks : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::Import(db_, {{"clientes.dat", Join(Listed())}}); }

  Records List(ServerStore& desk) {
    Records records;
    const store::Outcome status = desk.SortAndReadAll(Clientes(), &records).outcome;
    EXPECT_TRUE(status.ok()) << status.ToString();
    return records;
  }
  DataFiles Data() { return testing_support::Exported(db_); }

  testing_support::TestDatabase db_;
  testing_support::InMemoryFileSystem folder_a_;
  testing_support::InMemoryFileSystem folder_b_;
  ServerStore a_{db_.settings(), folder_a_};
  ServerStore b_{db_.settings(), folder_b_};
};

// What desk B does after both desks listed the catalog, and what that leaves of desk
// A's entry for "Delta" (the second): a record moved to another place or gone, or
// changed where it is, and the record at the entry's place now.
struct Interference {
  const char* what;
  std::function<void(ServerStore& b, const Records& listed)> act;
  bool moved_or_gone;
  bool changed;
  Bytes now;
};

void Expect(const store::Outcome& status) { EXPECT_TRUE(status.ok()) << status.ToString(); }

const Interference kInterferences[] = {
    {"changed",
     [](ServerStore& b, const Records& listed) {
       RecordRef ref = listed.refs[1];
       Expect(b.Overwrite(Clientes(), &ref, Client("2", "Delta cambiado")).outcome);
     },
     false, true, Client("2", "Delta cambiado")},
    {"changed and changed back",
     [](ServerStore& b, const Records& listed) {
       RecordRef ref = listed.refs[1];
       Expect(b.Overwrite(Clientes(), &ref, Client("2", "Eco")).outcome);
       Expect(b.Overwrite(Clientes(), &ref, Client("2", "Delta")).outcome);
     },
     false, true, Client("2", "Delta")},
    {"moved down by a sort",
     [](ServerStore& b, const Records&) {
       Expect(b.Append(Clientes(), Client("4", "Alfa")).outcome);
       Records sorted;
       Expect(b.SortAndReadAll(Clientes(), &sorted).outcome);
     },
     true, false, Client("1", "Bravo")},
    {"moved up by a deletion before it",
     [](ServerStore& b, const Records& listed) {
       Expect(b.Delete(Clientes(), listed.refs[0], [](auto) { return true; }).outcome);
     },
     true, false, Client("3", "Foxtrot")},
    {"deleted",
     [](ServerStore& b, const Records& listed) {
       Expect(b.Delete(Clientes(), listed.refs[1], [](auto) { return true; }).outcome);
     },
     true, false, Client("3", "Foxtrot")},
    {"another record changed",
     [](ServerStore& b, const Records& listed) {
       RecordRef ref = listed.refs[2];
       Expect(b.Overwrite(Clientes(), &ref, Client("3", "Golf")).outcome);
     },
     false, false, Client("2", "Delta")},
    {"a record added after it",
     [](ServerStore& b, const Records&) { Expect(b.Append(Clientes(), Client("4", "Zulu")).outcome); }, false, false,
     Client("2", "Delta")},
};

// Desk A's action on its entry for "Delta", and what it leaves of the catalog's bytes
// when it goes through.
struct Action {
  const char* what;
  // Reading, and the deletion's question, show the record as it is now; only a write
  // needs the very version listed.
  bool needs_the_version_listed;
  std::function<store::Outcome(ServerStore& a, RecordRef ref, const Bytes& now)> act;
  std::function<void(Bytes& catalog)> effect;
};

const Bytes kWrittenByA = Client("2", "Delta de A");

const Action kActions[] = {
    {"Read", false,
     [](ServerStore& a, RecordRef ref, const Bytes& now) {
       Bytes record;
       const store::Outcome status = a.Read(Clientes(), &ref, &record);
       if (status.ok()) {
         EXPECT_EQ(record, now);
       }
       return status;
     },
     [](Bytes&) {}},
    {"Overwrite", true,
     [](ServerStore& a, RecordRef ref, const Bytes&) { return a.Overwrite(Clientes(), &ref, kWrittenByA).outcome; },
     [](Bytes& catalog) { std::copy(kWrittenByA.begin(), kWrittenByA.end(), catalog.begin() + 120); }},
    {"Delete", false,
     [](ServerStore& a, RecordRef ref, const Bytes& now) {
       bool asked = false;
       const store::WriteResult deletion = a.Delete(Clientes(), ref, [&](std::span<const uint8_t> record) {
         asked = true;
         EXPECT_EQ(Bytes(record.begin(), record.end()), now);
         return true;
       });
       EXPECT_EQ(deletion.confirmed, asked);
       EXPECT_FALSE(deletion.took_effect);
       return deletion.outcome;
     },
     [](Bytes& catalog) { catalog.erase(catalog.begin() + 120, catalog.begin() + 240); }},
};

struct StaleCase {
  const Interference* interference;
  const Action* action;
  bool refused() const {
    return interference->moved_or_gone || (action->needs_the_version_listed && interference->changed);
  }
  friend void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.interference->what << ", " << c.action->what; }
};

std::vector<StaleCase> StaleCases() {
  std::vector<StaleCase> cases;
  for (const Interference& interference : kInterferences) {
    for (const Action& action : kActions) cases.push_back({&interference, &action});
  }
  return cases;
}

class StaleEntry : public TwoDesks, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleEntry, IsRefusedWhereItNoLongerStandsForTheRecordAsListed) {
  const StaleCase& c = GetParam();
  const Records by_a = List(a_);
  const Records by_b = List(b_);
  ASSERT_EQ(by_a.image, Join(Listed()));
  c.interference->act(b_, by_b);
  const DataFiles before = Data();
  const store::Outcome status = c.action->act(a_, by_a.refs[1], c.interference->now);
  DataFiles expected = before;
  if (c.refused()) {
    EXPECT_TRUE(status.conflict()) << status.ToString();
    EXPECT_EQ(messages::Message(status), kChangedElsewhere);
  } else {
    EXPECT_TRUE(status.ok()) << status.ToString();
    c.action->effect(expected.at("clientes.dat"));
  }
  EXPECT_EQ(Data(), expected);
  // Listed again, each entry stands for the record at its place.
  const Records again = List(a_);
  for (int32_t k = 0; k < again.count; ++k) {
    RecordRef ref = again.refs[static_cast<size_t>(k)];
    Bytes record;
    ASSERT_TRUE(a_.Read(Clientes(), &ref, &record).ok());
    EXPECT_EQ(record, storage::RecordOfImage(again.image, k + 1, Clientes().length));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StaleEntry, ::testing::ValuesIn(StaleCases()),
                         [](const ::testing::TestParamInfo<StaleCase>& p) {
                           return testing_support::CaseName(
                               p.index, std::string(p.param.interference->what) + " " + p.param.action->what);
                         });

// The deletion's question is asked with nothing held: what another desk does while it
// is shown decides whether "Sí" may still drop the record.
TEST_F(TwoDesks, ADeletionIsRefusedWhenTheRecordChangedWhileTheQuestionWasShown) {
  const Records by_a = List(a_);
  Records by_b = List(b_);
  const store::Outcome status = a_.Delete(Clientes(), by_a.refs[1], [&](std::span<const uint8_t>) {
                                    RecordRef ref = by_b.refs[1];
                                    Expect(b_.Overwrite(Clientes(), &ref, Client("2", "Delta cambiado")).outcome);
                                    return true;
                                  }).outcome;
  EXPECT_TRUE(status.conflict()) << status.ToString();
  EXPECT_EQ(messages::Message(status), kChangedElsewhere);
  EXPECT_EQ(Data(), (DataFiles{{"clientes.dat",
                                Join({Client("1", "Bravo"), Client("2", "Delta cambiado"), Client("3", "Foxtrot")})}}));
}

// A desk that holds a table (here a plain connection with the writers' turn of that
// table that a writing action takes, in a transaction left open) makes another desk's write give up, after
// the lock's time limit, with its message; readers never wait for it; once it lets go,
// the same write goes through.
class HeldTable : public TwoDesks {
 protected:
  void Hold(const std::string& table) {
    ASSERT_TRUE(holder_.connected()) << holder_.error();
    ASSERT_TRUE(holder_.Exec("BEGIN; SELECT FROM cerrojos WHERE tabla = '" + table + "' FOR UPDATE"))
        << holder_.error();
  }
  void LetGo() { ASSERT_TRUE(holder_.Exec("COMMIT")) << holder_.error(); }

  testing_support::PgSession holder_{db_.conninfo()};
};

TEST_F(HeldTable, ACatalogWriteGivesUpWithItsMessage) {
  Hold("clientes");
  const DataFiles before = Data();
  const store::Outcome appended = a_.Append(Clientes(), Client("4", "Zulu")).outcome;
  EXPECT_FALSE(appended.ok());
  EXPECT_EQ(messages::Message(appended), kBusyElsewhere);
  Records records;
  Expect(a_.ReadAll(Clientes(), &records));
  EXPECT_EQ(records.image, Join(Listed()));
  EXPECT_EQ(Data(), before);
  LetGo();
  Expect(a_.Append(Clientes(), Client("4", "Zulu")).outcome);
  EXPECT_EQ(Data().at("clientes.dat"),
            Join({Client("1", "Bravo"), Client("2", "Delta"), Client("3", "Foxtrot"), Client("4", "Zulu")}));
}

TEST_F(HeldTable, ASaleGivesUpWithItsMessageAndLeavesNothingWritten) {
  store::SaleWrite sale;
  sale.venta = storage::RecordFromBytes<storage::RegistroVenta>(Record(storage::VentaLayout(), {"1"}));
  sale.lines.push_back(storage::RecordFromBytes<storage::RegistroDetalleVenta>(
      Record(storage::DetalleVentaLayout(), {"1", "Collar", "1"})));
  sale.stock.push_back({"Collar", "1"});
  Hold("detalleventas");
  const DataFiles before = Data();
  const store::SaleResult result = a_.RecordSale(sale);
  EXPECT_FALSE(result.status.ok());
  EXPECT_EQ(messages::Message(result.status), kBusyElsewhere);
  EXPECT_TRUE(result.restored);
  EXPECT_EQ(Data(), before);
  LetGo();
  const store::SaleResult again = a_.RecordSale(sale);
  EXPECT_TRUE(again.status.ok()) << again.status.ToString();
  EXPECT_EQ(Data().at("ventas.dat"), Record(storage::VentaLayout(), {"1"}));
}

// A turn held for a moment by another desk is waited for, and the action then goes
// through: the holder lets go once the desk is seen waiting for it on the server.
struct BriefCase {
  const char* what;
  const char* table;  // the turn held
  std::function<store::Outcome(ServerStore& a, const Records& listed)> act;
  friend void PrintTo(const BriefCase& c, std::ostream* os) { *os << c.what; }
};

store::SaleWrite OneCollar() {
  store::SaleWrite sale;
  sale.venta = storage::RecordFromBytes<storage::RegistroVenta>(Record(storage::VentaLayout(), {"1"}));
  sale.lines.push_back(storage::RecordFromBytes<storage::RegistroDetalleVenta>(
      Record(storage::DetalleVentaLayout(), {"1", "Collar", "1"})));
  sale.stock.push_back({"Collar", "1"});
  return sale;
}

const BriefCase kBriefCases[] = {
    {"an addition", "clientes",
     [](ServerStore& a, const Records&) { return a.Append(Clientes(), Client("4", "Alfa")).outcome; }},
    {"a change", "clientes",
     [](ServerStore& a, const Records& listed) {
       RecordRef ref = listed.refs[1];
       return a.Overwrite(Clientes(), &ref, Client("2", "Alfa")).outcome;
     }},
    {"a deletion", "clientes",
     [](ServerStore& a, const Records& listed) {
       return a.Delete(Clientes(), listed.refs[1], [](auto) { return true; }).outcome;
     }},
    {"a sale", "detalleventas", [](ServerStore& a, const Records&) { return a.RecordSale(OneCollar()).status; }},
};

// Returns once a desk but `besides` (a backend's pid) is seen waiting for a lock on the
// server, or once `action` has ended, without waiting for a lock, or given up on one:
// what it returns then says so.
template <typename T>
void UntilSeenWaiting(const testing_support::TestDatabase& db, const std::future<T>& action,
                      const std::string& besides) {
  testing_support::PgSession watcher(db.owner_conninfo());
  ASSERT_TRUE(watcher.connected()) << watcher.error();
  while (action.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
         watcher.Value("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                       "wait_event_type = 'Lock' AND pid <> " +
                       besides) == "0") {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class HeldBriefly : public HeldTable, public ::testing::WithParamInterface<BriefCase> {};

TEST_P(HeldBriefly, TheDeskWaitsForTheTurnAndThenActs) {
  const BriefCase& c = GetParam();
  const Records listed = List(a_);
  const std::string holder = (Hold(c.table), holder_.Value("SELECT pg_backend_pid()"));
  auto action = std::async(std::launch::async, [&] { return c.act(a_, listed); });
  UntilSeenWaiting(db_, action, holder);
  LetGo();
  const store::Outcome done = action.get();
  EXPECT_TRUE(done.ok()) << messages::Message(done);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldBriefly, ::testing::ValuesIn(kBriefCases),
                         [](const ::testing::TestParamInfo<BriefCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

// A listing reads its catalog in a snapshot, with no turn, and takes the turn only to
// write the new order, and only while nobody has written the catalog since it read it:
// otherwise it reads it again, so that nothing another desk wrote meanwhile is lost;
// a few times, after which it says that another desk is busy.
class ListingMeanwhile : public TwoDesks {
 protected:
  ListingMeanwhile() : slow_(SlowSettings(db_), folder_slow_) {}
  static server::ConnectionSettings SlowSettings(const testing_support::TestDatabase& db) {
    const ServerChoice choice = SettingsFromText(db.conninfo() + " application_name=lento");
    EXPECT_EQ(choice.place, DataPlace::kServer);
    return choice.settings;
  }
  void SetUp() override {
    // Not in name order: the listing must write the order.
    testing_support::Import(db_, {{"clientes.dat", Join({Client("3", "Foxtrot"), Client("1", "Bravo")})}});
  }

  testing_support::InMemoryFileSystem folder_slow_;
  ServerStore slow_;
};

TEST_F(ListingMeanwhile, ReadsAgainWhenAnotherDeskWroteBetweenItsReadingAndItsWriting) {
  server_testing::ActionTrap trap(db_, "clientes", server_testing::ActionTrap::When::kOnRead, "lento");
  trap.Set();
  auto listing = std::async(std::launch::async, [&] {
    Records records;
    const store::Outcome status = slow_.SortAndReadAll(Clientes(), &records).outcome;
    return std::make_pair(status, records);
  });
  ASSERT_NE(trap.WaitForCatch(), 0);
  // Another desk adds a client meanwhile: at once, since the listing holds no turn.
  Expect(b_.Append(Clientes(), Client("2", "Delta")).outcome);
  trap.Release();
  const auto [status, records] = listing.get();
  ASSERT_TRUE(status.ok()) << messages::Message(status);
  EXPECT_EQ(records.image, Join(Listed()));
  EXPECT_EQ(Data().at("clientes.dat"), Join(Listed()));
}

TEST_F(ListingMeanwhile, GivesUpAfterSoManyReadings) {
  // Caught while it reads, and again before it takes the turn, each trap set before the
  // other lets it go, so that the listing never runs ahead of the test.
  server_testing::ActionTrap reading(db_, "clientes", server_testing::ActionTrap::When::kOnRead, "lento");
  server_testing::ActionTrap turn(db_, "cerrojos", server_testing::ActionTrap::When::kOnReadWhileWriting, "lento");
  reading.Set();
  auto listing = std::async(std::launch::async, [&] {
    Records records;
    return slow_.SortAndReadAll(Clientes(), &records).outcome;
  });
  testing_support::PgSession owner(db_.owner_conninfo());
  for (int attempt = 0; attempt < ServerStore::kSortAttempts; ++attempt) {
    ASSERT_NE(reading.WaitForCatch(), 0) << "reading " << attempt;
    turn.Set();
    reading.Release();
    ASSERT_NE(turn.WaitForCatch(), 0) << "writing " << attempt;
    // Written meanwhile, by another desk's transaction.
    ASSERT_TRUE(owner.Exec("UPDATE cerrojos SET generacion = generacion + 1 WHERE tabla = 'clientes'"))
        << owner.error();
    if (attempt + 1 < ServerStore::kSortAttempts) reading.Set();
    turn.Release();
  }
  const store::Outcome status = listing.get();
  EXPECT_EQ(messages::Message(status), kBusyElsewhere);
  EXPECT_EQ(Data().at("clientes.dat"), Join({Client("3", "Foxtrot"), Client("1", "Bravo")}));
}

// The limit of a catalog is counted under its turn: of two desks that add the last
// record the list can show at once, one adds it and the other is refused.
TEST(TwoDesksAdding, TheLastRecordOfACatalogIsAddedOnce) {
  testing_support::TestDatabase db;
  Bytes image;
  for (int32_t k = 1; k < storage::kMostCatalogRecords; ++k) {
    const Bytes client = Client("1", "Alfa");
    image.insert(image.end(), client.begin(), client.end());
  }
  testing_support::Import(db, {{"clientes.dat", image}});
  const ServerChoice slow = SettingsFromText(db.conninfo() + " application_name=lento");
  testing_support::InMemoryFileSystem folder_a, folder_b;
  ServerStore a(slow.settings, folder_a);
  ServerStore b(db.settings(), folder_b);
  server_testing::ActionTrap trap(db, "clientes", server_testing::ActionTrap::When::kOnInsert, "lento");
  trap.Set();
  auto by_a = std::async(std::launch::async, [&] { return a.Append(Clientes(), Client("2", "Zulu")).outcome; });
  const int caught = trap.WaitForCatch();
  ASSERT_NE(caught, 0);
  // A holds the turn with its record written; B comes, waits for the turn, then counts.
  auto by_b = std::async(std::launch::async, [&] { return b.Append(Clientes(), Client("3", "Zulu")).outcome; });
  UntilSeenWaiting(db, by_b, std::to_string(caught));
  trap.Release();
  const store::Outcome added = by_a.get();
  const store::Outcome refused = by_b.get();
  EXPECT_TRUE(added.ok()) << messages::Message(added);
  EXPECT_TRUE(refused.catalog_full()) << messages::Message(refused);
  EXPECT_EQ(testing_support::Exported(db).at("clientes.dat").size(),
            static_cast<size_t>(storage::kMostCatalogRecords) * Clientes().length);
}

// Desk A shows invoice 2 (the last sale is 1); desk B then records invoice 2. A's sale
// takes number 3, says so, and its lines carry it; the stock is taken off from the
// products as both sales leave them.
TEST(TwoDesksSelling, ASaleWhoseNumberWasTakenTakesTheNextAndSaysSo) {
  testing_support::TestDatabase db;
  const auto& ventas = storage::VentaLayout();
  const auto& detalle = storage::DetalleVentaLayout();
  const auto& productos = storage::ProductoLayout();
  testing_support::Import(db, {{"ventas.dat", Record(ventas, {"1", "20/12/2026"})},
                               {"productos.dat", Join({Record(productos, {"1", "Vacuna", "3", "10"}),
                                                       Record(productos, {"2", "Collar", "5", "4"})})},
                               {"detalleventas.dat", {}}});
  testing_support::InMemoryFileSystem folder_a;
  testing_support::InMemoryFileSystem folder_b;
  ServerStore a(db.settings(), folder_a);
  ServerStore b(db.settings(), folder_b);
  auto next_shown = [](ServerStore& desk) {
    storage::RegistroVenta last;
    Expect(desk.LastSale(&last));
    return storage::FormatNumber(storage::ParseNumber(last.NumFactura.Text()) + 1);
  };
  auto sale = [&](const std::string& invoice, const std::string& date, const std::string& product,
                  const std::string& quantity) {
    store::SaleWrite write;
    write.venta =
        storage::RecordFromBytes<storage::RegistroVenta>(Record(ventas, {invoice, date, "", "Efectivo", "6"}));
    write.lines.push_back(
        storage::RecordFromBytes<storage::RegistroDetalleVenta>(Record(detalle, {invoice, product, quantity})));
    write.stock.push_back({product, quantity});
    return write;
  };
  const std::string shown_to_a = next_shown(a);
  const std::string shown_to_b = next_shown(b);
  ASSERT_EQ(shown_to_a, "2");
  ASSERT_EQ(shown_to_b, "2");

  const store::SaleResult by_b = b.RecordSale(sale(shown_to_b, "21/12/2026", "Vacuna", "3"));
  ASSERT_TRUE(by_b.status.ok()) << by_b.status.ToString();
  EXPECT_EQ(by_b.renumbered_as, "");
  const store::SaleResult by_a = a.RecordSale(sale(shown_to_a, "22/12/2026", "Vacuna", "2"));
  ASSERT_TRUE(by_a.status.ok()) << by_a.status.ToString();
  EXPECT_EQ(by_a.renumbered_as, "3");
  EXPECT_EQ(next_shown(a), "4");

  const DataFiles expected = {
      {"ventas.dat",
       Join({Record(ventas, {"1", "20/12/2026"}), Record(ventas, {"2", "21/12/2026", "", "Efectivo", "6"}),
             Record(ventas, {"3", "22/12/2026", "", "Efectivo", "6"})})},
      {"detalleventas.dat", Join({Record(detalle, {"2", "Vacuna", "3"}), Record(detalle, {"3", "Vacuna", "2"})})},
      {"productos.dat",
       Join({Record(productos, {"1", "Vacuna", "3", "5"}), Record(productos, {"2", "Collar", "5", "4"})})},
  };
  EXPECT_EQ(testing_support::Exported(db), expected);
}

}  // namespace
}  // namespace server
