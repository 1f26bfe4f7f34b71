// libpq as the Windows program gets it (tools/windows/build-libpq.sh): the DLL beside the
// program loads and is the version that its headers came with, it reads connection
// strings as a settings file holds them, and it has no TLS. No server is involved.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <map>
#include <string>
#include <vector>

namespace windows_tests {
namespace {

using Settings = std::map<std::string, std::string>;

struct Parsed {
  bool ok = false;
  Settings settings;  // only the options that the string sets
  std::string error;
};

Parsed Parse(const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  Parsed parsed;
  parsed.ok = options != nullptr;
  if (error != nullptr) {
    parsed.error = error;
    PQfreemem(error);
  }
  if (options != nullptr) {
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
      if (option->val != nullptr) parsed.settings[option->keyword] = option->val;
    }
    PQconninfoFree(options);
  }
  return parsed;
}

TEST(LibpqTest, TheLoadedLibraryIsTheOneBuiltWithItsHeaders) {
  // Another libpq.dll found first (on the PATH, in the Windows folder) would differ here.
  EXPECT_EQ(PQlibVersion(), QUELVARO_EXPECTED_LIBPQ_VERSION);
  // The store may use one connection per thread.
  EXPECT_EQ(PQisthreadsafe(), 1);
}

struct ConninfoCase {
  const char* conninfo;
  Settings expected;
};

TEST(LibpqTest, ConnectionStringsGiveExactlyTheOptionsTheySet) {
  const std::vector<ConninfoCase> cases = {
      {"host=db.clinica.local port=5433 dbname=quelvaro user=recepcion connect_timeout=5",
       {{"host", "db.clinica.local"},
        {"port", "5433"},
        {"dbname", "quelvaro"},
        {"user", "recepcion"},
        {"connect_timeout", "5"}}},
      // Quotes keep spaces; a backslash keeps a quote.
      {"  host = servidor   application_name='Mostrador \\'1\\' de Recepción' ",
       {{"host", "servidor"}, {"application_name", "Mostrador '1' de Recepción"}}},
      {"postgresql://recepcion@db.clinica.local:5433/quelvaro?connect_timeout=5&sslmode=disable",
       {{"host", "db.clinica.local"},
        {"port", "5433"},
        {"dbname", "quelvaro"},
        {"user", "recepcion"},
        {"connect_timeout", "5"},
        {"sslmode", "disable"}}},
      {"postgres://[::1]:5432/cl%C3%ADnica", {{"host", "::1"}, {"port", "5432"}, {"dbname", "clínica"}}},
      {"host=primario,respaldo port=5432,5433 target_session_attrs=read-write",
       {{"host", "primario,respaldo"}, {"port", "5432,5433"}, {"target_session_attrs", "read-write"}}},
      // A backslash keeps the next character, quoted or not: a Windows path needs each
      // one doubled (or forward slashes).
      {"passfile='C:\\\\Datos\\\\pgpass.conf' host=servidor",
       {{"passfile", "C:\\Datos\\pgpass.conf"}, {"host", "servidor"}}},
      {"passfile=C:\\Datos\\pgpass.conf", {{"passfile", "C:Datospgpass.conf"}}},
      {"", {}},
  };
  for (const ConninfoCase& c : cases) {
    SCOPED_TRACE(c.conninfo);
    const Parsed parsed = Parse(c.conninfo);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.settings, c.expected);
  }
}

struct BadConninfoCase {
  const char* conninfo;
  const char* message;
};

TEST(LibpqTest, AWrongConnectionStringIsRefusedWithWhatIsWrong) {
  const std::vector<BadConninfoCase> cases = {
      {"host=servidor port", "missing \"=\" after \"port\""},
      {"hots=servidor", "invalid connection option \"hots\""},
      {"host='servidor", "unterminated quoted string"},
      {"postgresql://servidor/quelvaro?puerto=5432", "invalid URI query parameter: \"puerto\""},
      {"postgresql://[::1/quelvaro", "matching \"]\" in IPv6 host address"},
  };
  for (const BadConninfoCase& c : cases) {
    SCOPED_TRACE(c.conninfo);
    const Parsed parsed = Parse(c.conninfo);
    EXPECT_FALSE(parsed.ok);
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
  }
}

TEST(LibpqTest, ThereIsNoTlsAndAConnectionThatDemandsItIsRefusedBeforeAnyConnecting) {
  EXPECT_EQ(PQsslAttribute(nullptr, "library"), nullptr);
  // libpq checks the options before it opens any socket; the address is this machine's
  // own all the same.
  PGconn* connection = PQconnectdb("host=127.0.0.1 port=1 sslmode=require connect_timeout=1");
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(PQstatus(connection), CONNECTION_BAD);
  EXPECT_NE(std::string(PQerrorMessage(connection))
                .find("sslmode value \"require\" invalid when SSL support is not compiled in"),
            std::string::npos)
      << PQerrorMessage(connection);
  PQfinish(connection);
}

}  // namespace
}  // namespace windows_tests
