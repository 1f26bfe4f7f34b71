// Preparing a database (server/prepare.h): a new one gets the tables, the five empty
// "files" and the rights; one of the earlier schema version is brought up to date with
// its records kept; what cannot be done whole is refused with nothing changed; and a
// desk tells a database that it cannot use before it reads anything.

#include "server/prepare.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "server/schema.h"
#include "server/server_store.h"
#include "support/in_memory_file_system.h"
#include "support/own_cluster.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/server_files.h"

namespace server {
namespace {

using testing_support::DataFiles;
using testing_support::PgSession;
using testing_support::TestDatabase;

struct Outcome {
  store::Outcome status;
  Refusal refusal;
  Preparation preparation;
};

Outcome PrepareAsOwner(const TestDatabase& db) {
  Connection connection(db.owner_settings());
  Outcome outcome;
  outcome.status = Prepare(connection, &outcome.refusal, &outcome.preparation);
  return outcome;
}

// Everything of the database that a preparation could change, in one text.
std::string Contents(PgSession& session) {
  return session.Value(
      "SELECT string_agg(c.relname || ':' || c.relkind || ':' || coalesce(c.relacl::text, ''), ' ' ORDER BY c.relname) "
      "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public'");
}

std::string VersionOneDump() {
  std::ifstream file(QUELVARO_SCHEMA_VERSION_1);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A desk's first action on the database.
store::Outcome FirstReadOfADesk(const TestDatabase& db) {
  testing_support::InMemoryFileSystem folder;
  ServerStore desk(db.settings(), folder);
  storage::RegistroVenta last;
  return desk.LastSale(&last);
}

TEST(Prepare, MakesANewDatabaseAndGivesTheRightsAgainWhenRunAgain) {
  TestDatabase db(TestDatabase::Made::kEmpty);
  Outcome made = PrepareAsOwner(db);
  ASSERT_TRUE(made.status.ok()) << messages::Message(made.status);
  ASSERT_FALSE(made.refusal.refused()) << messages::RefusalText(made.refusal);
  EXPECT_EQ(made.preparation.done, Prepared::kMade);

  PgSession owner(db.owner_conninfo());
  EXPECT_EQ(owner.Value("SELECT version FROM quelvaro_esquema"), std::to_string(kSchemaVersion));
  EXPECT_EQ(owner.Value("SELECT string_agg(tabla, ' ' ORDER BY orden) FROM cerrojos"),
            "clientes productos proveedores ventas detalleventas");
  const std::string contents = Contents(owner);

  // A right taken away by hand comes back, and nothing else changes.
  ASSERT_TRUE(owner.Exec("REVOKE SELECT ON clientes FROM quelvaro_puesto")) << owner.error();
  ASSERT_TRUE(owner.Exec("GRANT DELETE ON ventas TO quelvaro_puesto")) << owner.error();
  Outcome again = PrepareAsOwner(db);
  ASSERT_TRUE(again.status.ok()) << messages::Message(again.status);
  ASSERT_FALSE(again.refusal.refused()) << messages::RefusalText(again.refusal);
  EXPECT_EQ(again.preparation.done, Prepared::kGrantedAgain);
  EXPECT_EQ(Contents(owner), contents);
}

// A database of the earlier version keeps its records and its order, gets what this
// version needs, and its desks lose the rights they should never have had.
TEST(Prepare, BringsADatabaseOfTheEarlierVersionUpToDate) {
  TestDatabase db(TestDatabase::Made::kEmpty);
  PgSession owner(db.owner_conninfo());
  ASSERT_TRUE(owner.Exec(VersionOneDump())) << owner.error();
  ASSERT_TRUE(owner.Exec("RESET search_path")) << owner.error();  // the dump empties it
  const DataFiles before = testing_support::Exported(db);
  ASSERT_EQ(before.count("proveedores.dat"), 0u);

  // Until then a desk says what to do, and reads nothing.
  const store::Outcome refused = FirstReadOfADesk(db);
  EXPECT_EQ(messages::Message(refused),
            "La base de datos del servidor \"" + db.settings().server +
                "\" es de una versión anterior del programa (tablas de la versión 1; este puesto usa la 2): quien "
                "administra el servidor debe ejecutar \"quelvaro-datos preparar\" con esta versión del programa.");

  Outcome upgraded = PrepareAsOwner(db);
  ASSERT_TRUE(upgraded.status.ok()) << messages::Message(upgraded.status);
  ASSERT_FALSE(upgraded.refusal.refused()) << messages::RefusalText(upgraded.refusal);
  EXPECT_EQ(upgraded.preparation.done, Prepared::kUpgraded);
  EXPECT_EQ(upgraded.preparation.from, 1);
  EXPECT_EQ(messages::PreparedText(upgraded.preparation, "srv"),
            "Se pusieron al día las tablas del servidor \"srv\" (de la versión 1 a la 2) y se dieron los permisos a "
            "quelvaro_puesto y quelvaro_informes.");

  // The records as they were; the missing file is there now, empty, as preparar makes it.
  DataFiles after = testing_support::Exported(db);
  EXPECT_EQ(after["proveedores.dat"], std::vector<uint8_t>());
  after.erase("proveedores.dat");
  EXPECT_EQ(after, before);
  EXPECT_EQ(owner.Value("SELECT has_table_privilege('quelvaro_puesto', 'ventas', 'DELETE')"), "f");
  EXPECT_EQ(owner.Value("SELECT has_table_privilege('quelvaro_puesto', 'ventas', 'UPDATE')"), "f");
  EXPECT_TRUE(FirstReadOfADesk(db).ok());
}

TEST(Prepare, ADeskOnADatabaseThatWasNeverPreparedSaysWhatToDo) {
  TestDatabase db(TestDatabase::Made::kEmpty);
  const store::Outcome status = FirstReadOfADesk(db);
  EXPECT_TRUE(status.not_prepared()) << status.ToString();
  EXPECT_EQ(messages::Message(status),
            "La base de datos del servidor \"" + db.settings().server +
                "\" no está preparada para el programa: quien administra el servidor debe ejecutar \"quelvaro-datos "
                "preparar\" (relation \"quelvaro_esquema\" does not exist).");
}

// Refused with nothing changed: a database with tables of its own, one of a newer
// version of the program, one where every role may make tables.
TEST(Prepare, RefusesWhatItCannotDoWholeAndChangesNothing) {
  struct Case {
    const char* what;
    const char* setup;
    Refusal::Why why;
    const char* text;
  };
  const Case cases[] = {
      {"tables of another program", "CREATE TABLE facturas (n integer)", Refusal::Why::kDatabaseHasTables,
       "La base de datos no está vacía: ya tiene tablas que no son las del programa. \"preparar\" crea las tablas en "
       "una base de datos nueva, o pone al día las de una versión anterior del programa."},
      {"a newer version", "CREATE TABLE quelvaro_esquema (version integer); INSERT INTO quelvaro_esquema VALUES (3)",
       Refusal::Why::kNewerSchema,
       "La base de datos es de una versión más nueva del programa (tablas de la versión 3): use \"quelvaro-datos\" de "
       "esa versión. No se cambió nada."},
      {"every role may create", "GRANT CREATE ON SCHEMA public TO PUBLIC", Refusal::Why::kOthersMayCreate,
       "Cualquier usuario del servidor puede crear tablas en el esquema \"public\" de la base de datos, también los "
       "puestos: quítele ese permiso (REVOKE CREATE ON SCHEMA public FROM PUBLIC, como administrador del servidor) y "
       "ejecute \"quelvaro-datos preparar\" otra vez. No se cambió nada."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDatabase db(TestDatabase::Made::kEmpty);
    PgSession owner(db.owner_conninfo());
    ASSERT_TRUE(owner.Exec(c.setup)) << owner.error();
    const std::string contents = Contents(owner);
    const Outcome outcome = PrepareAsOwner(db);
    EXPECT_TRUE(outcome.status.ok()) << messages::Message(outcome.status);
    EXPECT_EQ(outcome.refusal.why, c.why);
    EXPECT_EQ(messages::RefusalText(outcome.refusal), c.text);
    EXPECT_EQ(Contents(owner), contents);
  }
}

// Roles are the server's, not the database's: a cluster of the test's own, whose roles
// are renamed away and back.
TEST(Prepare, RefusesUntilTheRolesExistAndThenGrantsToThem) {
  testing_support::OwnCluster cluster;
  ASSERT_TRUE(cluster.started());
  TestDatabase db(TestDatabase::Made::kEmpty, cluster.folder());
  PgSession owner(db.owner_conninfo());
  ASSERT_TRUE(
      owner.Exec("ALTER ROLE quelvaro_puesto RENAME TO puesto_aparte; "
                 "ALTER ROLE quelvaro_informes RENAME TO informes_aparte"))
      << owner.error();
  Outcome refused = PrepareAsOwner(db);
  EXPECT_TRUE(refused.status.ok()) << messages::Message(refused.status);
  EXPECT_EQ(messages::RefusalText(refused.refusal),
            "En el servidor no existen los roles quelvaro_informes, quelvaro_puesto, a los que se dan los permisos de "
            "los puestos y de los informes: créelos (CREATE ROLE ... NOLOGIN) y ejecute \"quelvaro-datos preparar\" "
            "otra vez. No se cambió nada.");
  EXPECT_EQ(owner.Value("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "0");

  ASSERT_TRUE(
      owner.Exec("ALTER ROLE puesto_aparte RENAME TO quelvaro_puesto; "
                 "ALTER ROLE informes_aparte RENAME TO quelvaro_informes"))
      << owner.error();
  Outcome made = PrepareAsOwner(db);
  ASSERT_TRUE(made.status.ok()) << messages::Message(made.status);
  ASSERT_FALSE(made.refusal.refused()) << messages::RefusalText(made.refusal);
  EXPECT_EQ(owner.Value("SELECT has_table_privilege('quelvaro_puesto', 'ventas', 'INSERT')"), "t");
  EXPECT_TRUE(FirstReadOfADesk(db).ok());
}

}  // namespace
}  // namespace server
