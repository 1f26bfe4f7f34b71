// What the schema gives the practice beyond the program's own use: the rights of the
// desks' and the reports' roles, and the views that decode the records to text.

#include "server/schema.h"

#include <gtest/gtest.h>

#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/server_files.h"

namespace server {
namespace {

using testing_support::PgSession;
using testing_support::Record;

class Schema : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> odd = Record(storage::ClienteLayout(), {"7", "Ana", "Pérez", "Gato", "01/02/2026", "nota"});
    odd[115] = 0x00;  // a NUL in the notes, which no text can hold
    testing_support::Import(db_, {{"clientes.dat", odd}, {"ventas.dat", {}}});
  }

  testing_support::TestDatabase db_;
};

// The views give each field as text, its trailing spaces off and any NUL left out.
TEST_F(Schema, TheViewsDecodeTheFieldsToText) {
  PgSession reports(db_.ConninfoAs(kReportsRole));
  ASSERT_TRUE(reports.connected()) << reports.error();
  EXPECT_EQ(reports.Value("SELECT pos || '|' || codigo || '|' || apellido || '|' || notas FROM clientes_texto"),
            "1|7|Pérez|nota");
  EXPECT_EQ(reports.Value("SELECT count(*) FROM ventas_texto"), "0") << reports.error();
}

// The reports read the views and nothing else. A desk reads and writes the catalogs,
// adds sales and their lines but never changes or deletes one, takes the writers' turns,
// and can change neither the tables themselves, nor which files exist, nor the history.
TEST_F(Schema, EachRoleHasItsRightsAndNoMore) {
  PgSession reports(db_.ConninfoAs(kReportsRole));
  PgSession desk(db_.conninfo());
  ASSERT_TRUE(reports.connected()) << reports.error();
  ASSERT_TRUE(desk.connected()) << desk.error();
  const std::string sale =
      "INSERT INTO ventas (pos, numfactura, fecha, codigocliente, formapago, total) VALUES "
      "(1, '\\x" +
      std::string(20, '3') + "', '\\x" + std::string(20, '3') + "', '\\x" + std::string(20, '3') + "', '\\x" +
      std::string(20, '3') + "', '\\x" + std::string(20, '3') + "')";
  struct Case {
    PgSession* session;
    std::string sql;
    bool allowed;
  };
  const Case cases[] = {
      {&reports, "SELECT * FROM clientes", false},
      {&reports, "UPDATE clientes SET version = version + 1", false},
      {&reports, "INSERT INTO archivos VALUES ('x')", false},
      {&reports, "SELECT * FROM productos_texto", true},
      {&reports, "SELECT * FROM historial", false},
      {&desk, "SELECT * FROM clientes_texto", false},
      {&desk, "UPDATE clientes SET version = version + 1", true},
      {&desk, "DELETE FROM proveedores", true},
      {&desk, sale, true},
      {&desk, "UPDATE ventas SET total = fecha", false},
      {&desk, "DELETE FROM ventas", false},
      {&desk, "UPDATE detalleventas SET cantidad = cantidad", false},
      {&desk, "DELETE FROM detalleventas", false},
      {&desk, "BEGIN; LOCK TABLE ventas IN SHARE ROW EXCLUSIVE MODE; ROLLBACK", false},
      {&desk,
       "BEGIN; SELECT FROM cerrojos WHERE tabla = 'ventas' FOR UPDATE; "
       "UPDATE cerrojos SET generacion = generacion + 1 WHERE tabla = 'ventas'; COMMIT",
       true},
      {&desk, "UPDATE cerrojos SET tabla = 'x' WHERE tabla = 'ventas'", false},
      {&desk, "DELETE FROM cerrojos", false},
      {&desk, "INSERT INTO archivos VALUES ('ventas.dat') ON CONFLICT DO NOTHING", true},
      {&desk, "DELETE FROM archivos", false},
      {&desk, "UPDATE archivos SET nombre = 'x'", false},
      {&desk, "SELECT * FROM historial", false},
      {&desk, "DELETE FROM historial", false},
      {&desk, "SELECT quelvaro_recuperar(1)", false},
      {&desk, "DROP TABLE ventas", false},
      {&desk, "TRUNCATE clientes", false},
      {&desk, "ALTER TABLE clientes DROP CONSTRAINT clientes_pos", false},
      {&desk, "ALTER TABLE clientes DISABLE TRIGGER clientes_historial_baja", false},
      {&desk, "CREATE TABLE propia (n integer)", false},
      {&desk, "UPDATE quelvaro_esquema SET version = 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.session == &desk ? "desk: " : "reports: ") + c.sql);
    const bool ran = c.session->Exec(c.sql);
    EXPECT_EQ(ran, c.allowed) << c.session->error();
    if (!ran) {
      const std::string& error = c.session->error();
      EXPECT_TRUE(error.find("permission denied") != std::string::npos ||
                  error.find("must be owner") != std::string::npos)
          << error;
      if (c.sql.starts_with("BEGIN")) c.session->Exec("ROLLBACK");
    }
  }
}

// Every change and deletion of a catalog record, whoever makes it, is in the history
// with the record before and after, the login and the time; a move in the list is no
// change. The owner brings a deleted record back at the end of its catalog.
TEST_F(Schema, TheHistoryKeepsEveryChangeAndDeletionAndGivesARecordBack) {
  PgSession desk(db_.conninfo());
  PgSession owner(db_.owner_conninfo());
  ASSERT_TRUE(desk.connected()) << desk.error();
  const std::string before = owner.Value(
      "SELECT encode(codigo || nombre || apellido || animal || fecha || notas, 'hex') "
      "FROM clientes WHERE pos = 1");
  ASSERT_TRUE(desk.Exec("UPDATE clientes SET pos = pos + 1")) << desk.error();
  ASSERT_TRUE(desk.Exec("UPDATE clientes SET animal = convert_to(rpad('Perro', 25), 'LATIN1')")) << desk.error();
  ASSERT_TRUE(desk.Exec("DELETE FROM clientes")) << desk.error();
  EXPECT_EQ(owner.Value("SELECT string_agg(operacion || ' ' || usuario || ' ' || tabla || ' ' || "
                        "(momento > now() - interval '1 hour')::text, ', ' ORDER BY id) FROM historial"),
            "modificacion quelvaro_puesto clientes true, baja quelvaro_puesto clientes true");
  EXPECT_EQ(owner.Value("SELECT encode(antes, 'hex') FROM historial WHERE operacion = 'modificacion'"), before);
  EXPECT_EQ(owner.Value("SELECT rtrim(substring(quelvaro_texto(despues) from 56 for 25)) FROM historial "
                        "WHERE operacion = 'modificacion'"),
            "Perro");
  EXPECT_EQ(owner.Value("SELECT despues IS NULL FROM historial WHERE operacion = 'baja'"), "t");

  const std::string deleted = owner.Value("SELECT id FROM historial WHERE operacion = 'baja'");
  EXPECT_EQ(owner.Value("SELECT quelvaro_recuperar(" + deleted + ")"), "1") << owner.error();
  EXPECT_EQ(owner.Value("SELECT pos || '|' || codigo || '|' || apellido || '|' || animal FROM clientes_texto"),
            "1|7|Pérez|Perro");
}

}  // namespace
}  // namespace server
