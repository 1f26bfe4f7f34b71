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

// The reports read the views and nothing else; a desk reads and writes the data but
// cannot change the tables themselves.
TEST_F(Schema, EachRoleHasItsRightsAndNoMore) {
  PgSession reports(db_.ConninfoAs(kReportsRole));
  PgSession desk(db_.conninfo());
  ASSERT_TRUE(reports.connected()) << reports.error();
  ASSERT_TRUE(desk.connected()) << desk.error();
  struct Case {
    PgSession* session;
    const char* sql;
    bool allowed;
  };
  const Case cases[] = {
      {&reports, "SELECT * FROM clientes", false},
      {&reports, "UPDATE clientes SET version = version + 1", false},
      {&reports, "INSERT INTO archivos VALUES ('x')", false},
      {&reports, "SELECT * FROM productos_texto", true},
      {&desk, "SELECT * FROM clientes_texto", false},
      {&desk, "BEGIN; LOCK TABLE clientes, ventas IN SHARE ROW EXCLUSIVE MODE; ROLLBACK", true},
      {&desk, "UPDATE clientes SET version = version + 1", true},
      {&desk, "DELETE FROM ventas", true},
      {&desk, "DROP TABLE ventas", false},
      {&desk, "TRUNCATE clientes", false},
      {&desk, "ALTER TABLE clientes DROP CONSTRAINT clientes_pos", false},
      {&desk, "UPDATE quelvaro_esquema SET version = 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.session == &desk ? "desk: " : "reports: ") + c.sql);
    const bool ran = c.session->Exec(c.sql);
    EXPECT_EQ(ran, c.allowed) << c.session->error();
    if (!ran) {
      const std::string& error = c.session->error();
      EXPECT_TRUE(error.find("permission denied") != std::string::npos || error.find("must be owner") != std::string::npos)
          << error;
      if (std::string(c.sql).starts_with("BEGIN")) c.session->Exec("ROLLBACK");
    }
  }
}

}  // namespace
}  // namespace server
