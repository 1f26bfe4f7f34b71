// "quelvaro.servidor": what the program takes from the file, what it refuses, and what
// it adds of its own. (A service that the file names: service_file_test.cpp.)

#include "server/server_settings.h"

#include <gtest/gtest.h>

#include <map>

#include "messages/server_messages.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"

namespace server {
namespace {

using Keywords = std::map<std::string, std::string>;

const char* kPasswordRefusal =
    "El archivo \"quelvaro.servidor\" contiene una contraseña, y no debe guardarla: puede estar en una carpeta que "
    "otros leen. Quite la contraseña de ese archivo y póngala en el archivo de contraseñas de PostgreSQL (en Linux "
    "\"~/.pgpass\"; en Windows \"%APPDATA%\\postgresql\\pgpass.conf\") o en el archivo que indique la variable "
    "PGPASSFILE.";
const char* kPassphraseRefusal =
    "El archivo \"quelvaro.servidor\" contiene la contraseña de la clave del certificado del puesto (sslpassword), y "
    "no debe guardarla: puede estar en una carpeta que otros leen. Quite esa contraseña del archivo: la clave del "
    "certificado (sslkey) se guarda sin contraseña, en un archivo que solo pueda leer el usuario del puesto.";
const char* kCommentRefusal =
    "El archivo \"quelvaro.servidor\" contiene una contraseña en un comentario, y no debe guardarla, ni siquiera en un "
    "comentario: puede estar en una carpeta que otros leen. Quite la contraseña de ese archivo y póngala en el archivo "
    "de contraseñas de PostgreSQL (en Linux \"~/.pgpass\"; en Windows \"%APPDATA%\\postgresql\\pgpass.conf\") o en "
    "el archivo que indique la variable PGPASSFILE.";
const char* kNoServerRefusal =
    "El archivo \"quelvaro.servidor\" no nombra ningún servidor de datos: está vacío, o no tiene más que comentarios. "
    "Escriba en él la conexión con el servidor de la clínica (la máquina, la base de datos y el usuario de este "
    "puesto), por ejemplo \"host=servidor.clinica.local dbname=quelvaro user=recepcion1\".";

// The keywords as given to libpq; each keyword must come once.
Keywords KeywordsOf(const ServerChoice& choice) {
  Keywords keywords;
  for (const auto& [keyword, value] : choice.settings.keywords) {
    EXPECT_TRUE(keywords.emplace(keyword, value).second) << keyword << " given twice";
  }
  return keywords;
}

// What the program asks of every connection that the file does not set itself.
const Keywords& Defaults() {
  static const Keywords defaults = {{"connect_timeout", "5"},        {"keepalives", "1"},
                                    {"keepalives_idle", "10"},       {"keepalives_interval", "3"},
                                    {"keepalives_count", "3"},       {"tcp_user_timeout", "15000"},
                                    {"application_name", "quelvaro"}};
  return defaults;
}

struct UsableCase {
  const char* what;
  std::string text;
  Keywords given;      // what the file sets, with the defaults it leaves out added below
  std::string server;  // the server's name in messages
  friend void PrintTo(const UsableCase& c, std::ostream* os) { *os << c.what; }
};

class UsableSettings : public ::testing::TestWithParam<UsableCase> {};

TEST_P(UsableSettings, GiveTheFilesKeywordsAndTheDefaultsItLeavesOut) {
  const UsableCase& c = GetParam();
  const ServerChoice choice = SettingsFromText(c.text);
  ASSERT_EQ(choice.place, DataPlace::kServer) << messages::SettingsRefusalText(choice);
  Keywords expected = c.given;
  for (const auto& entry : Defaults()) expected.insert(entry);  // never over what is given
  EXPECT_EQ(KeywordsOf(choice), expected);
  EXPECT_EQ(choice.settings.server, c.server);
}

const UsableCase kUsable[] = {
    {"keywords",
     "host=servidor.local port=5433 dbname=quelvaro user=puesto1",
     {{"host", "servidor.local"}, {"port", "5433"}, {"dbname", "quelvaro"}, {"user", "puesto1"}},
     "servidor.local:5433, base quelvaro"},
    {"lines and comments",
     "# The practice's server\r\nhost=servidor.local   # the office\n\n  dbname=quelvaro\n# user=nadie\n",
     {{"host", "servidor.local"}, {"dbname", "quelvaro"}},
     "servidor.local, base quelvaro"},
    {"a hash inside quotes is no comment",
     "host=srv application_name='caja #1' # desk",
     {{"host", "srv"}, {"application_name", "caja #1"}},
     "srv"},
    {"a quote inside a comment",
     "# the vets' office\nhost=srv dbname=q",
     {{"host", "srv"}, {"dbname", "q"}},
     "srv, base q"},
    {"an apostrophe inside a plain value",
     "host=srv application_name=o'brien # caja",
     {{"host", "srv"}, {"application_name", "o'brien"}},
     "srv"},
    {"an escaped quote in a plain value",
     "host=srv application_name=caja\\'2 # x",
     {{"host", "srv"}, {"application_name", "caja'2"}},
     "srv"},
    {"quoted values with escapes",
     "host=srv options='-c search_path=\\'quelvaro\\''",
     {{"host", "srv"}, {"options", "-c search_path='quelvaro'"}},
     "srv"},
    {"URI",
     "postgresql://puesto1@servidor.local:5433/quelvaro?sslmode=verify-full&sslrootcert=raiz.crt\n",
     {{"host", "servidor.local"},
      {"port", "5433"},
      {"dbname", "quelvaro"},
      {"user", "puesto1"},
      {"sslmode", "verify-full"},
      {"sslrootcert", "raiz.crt"}},
     "servidor.local:5433, base quelvaro"},
    {"URI with a comment after it",
     "postgres://srv/quelvaro # the branch",
     {{"host", "srv"}, {"dbname", "quelvaro"}},
     "srv, base quelvaro"},
    {"defaults set by the file stay as the file says",
     "host=srv connect_timeout=2 keepalives=0 tcp_user_timeout=1000 application_name=caja2",
     {{"host", "srv"},
      {"connect_timeout", "2"},
      {"keepalives", "0"},
      {"tcp_user_timeout", "1000"},
      {"application_name", "caja2"}},
     "srv"},
    {"a socket folder",
     "host=/run/postgresql dbname=q",
     {{"host", "/run/postgresql"}, {"dbname", "q"}},
     "/run/postgresql, base q"},
    {"an empty password is none", "host=srv password=''", {{"host", "srv"}}, "srv"},
    {"a comment that speaks of a password",
     "host=srv # the password is in pgpass, not here: password=",
     {{"host", "srv"}},
     "srv"},
    {"a value that reads password=",
     "host=srv application_name='password=x'",
     {{"host", "srv"}, {"application_name", "password=x"}},
     "srv"},
    {"Notepad's byte order mark",
     "\xEF\xBB\xBFhost=servidor.local dbname=quelvaro\r\n",
     {{"host", "servidor.local"}, {"dbname", "quelvaro"}},
     "servidor.local, base quelvaro"},
    {"byte order mark before a comment",
     "\xEF\xBB\xBF# el servidor\r\npostgresql://srv/q\r\n",
     {{"host", "srv"}, {"dbname", "q"}},
     "srv, base q"},
    {"a Windows path written with slashes",
     "host=srv sslrootcert=C:/Quelvaro/servidor.crt",
     {{"host", "srv"}, {"sslrootcert", "C:/Quelvaro/servidor.crt"}},
     "srv"},
    {"a Windows path's backslashes are escapes",
     "host=srv sslrootcert=C:\\Quelvaro\\servidor.crt",
     {{"host", "srv"}, {"sslrootcert", "C:Quelvaroservidor.crt"}},
     "srv"},
    {"doubled backslashes are one",
     "host=srv sslrootcert='C:\\\\Quelvaro\\\\servidor.crt'",
     {{"host", "srv"}, {"sslrootcert", "C:\\Quelvaro\\servidor.crt"}},
     "srv"},
    {"only a database", "dbname=quelvaro", {{"dbname", "quelvaro"}}, "localhost, base quelvaro"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UsableSettings, ::testing::ValuesIn(kUsable),
                         [](const ::testing::TestParamInfo<UsableCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

struct RefusedCase {
  const char* what;
  std::string text;
  std::string refusal;  // the whole message, or its start when it ends in "..."
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }
};

class RefusedSettings : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSettings, AreRefusedWithTheirMessage) {
  const RefusedCase& c = GetParam();
  const ServerChoice choice = SettingsFromText(c.text);
  EXPECT_EQ(choice.place, DataPlace::kRefused);
  EXPECT_TRUE(choice.settings.keywords.empty());
  const std::string cut = "...";
  if (c.refusal.size() > cut.size() && c.refusal.ends_with(cut)) {
    EXPECT_TRUE(messages::SettingsRefusalText(choice).starts_with(c.refusal.substr(0, c.refusal.size() - cut.size())))
        << messages::SettingsRefusalText(choice);
    EXPECT_TRUE(messages::SettingsRefusalText(choice).ends_with(".")) << messages::SettingsRefusalText(choice);
  } else {
    EXPECT_EQ(messages::SettingsRefusalText(choice), c.refusal);
  }
}

const std::string kUnusable =
    "El archivo \"quelvaro.servidor\" no es una conexión con un servidor de datos que se pueda usar: ...";

const RefusedCase kRefused[] = {
    {"password keyword", "host=srv dbname=q password=secreto", kPasswordRefusal},
    {"password keyword quoted", "host=srv password='con espacios'", kPasswordRefusal},
    {"password on a line of its own", "host=srv\npassword=secreto\n# the server", kPasswordRefusal},
    {"password in a URI", "postgresql://puesto1:secreto@srv/quelvaro", kPasswordRefusal},
    {"password in a URI query", "postgresql://srv/quelvaro?password=secreto", kPasswordRefusal},
    // A password that libpq drops for a later value is still written in the file.
    {"password replaced by an empty one", "host=srv password=secreto password=", kPasswordRefusal},
    {"password replaced on a later line", "password=secreto\nhost=srv\npassword=''\n", kPasswordRefusal},
    {"URI password replaced by its query", "postgresql://puesto1:secreto@srv/q?password=", kPasswordRefusal},
    {"URI query password repeated", "postgresql://srv/q?password=secreto&password=", kPasswordRefusal},
    {"URI query password percent-encoded", "postgresql://srv/q?pass%77ord=secreto", kPasswordRefusal},
    {"URI password with several hosts", "postgresql://puesto1:secreto@srv1,srv2/q", kPasswordRefusal},
    // Also where libpq refuses the string: its words could show the password.
    {"URI password that cannot be decoded", "postgresql://puesto1:secr%zzeto@srv/q", kPasswordRefusal},
    {"password with an unterminated quote", "host=srv password='secreto", kPasswordRefusal},
    {"password beside an unknown keyword", "host=srv servidor=otro password=secreto", kPasswordRefusal},
    // The passphrase of the desk's key.
    {"sslpassword", "host=srv sslkey=/etc/quelvaro/puesto.key sslpassword=secreto", kPassphraseRefusal},
    {"sslpassword replaced", "host=srv sslpassword=secreto sslpassword=''", kPassphraseRefusal},
    {"sslpassword in a URI query", "postgresql://srv/q?sslpassword=secreto", kPassphraseRefusal},
    // A comment is in the file as much as the rest.
    {"password in a comment", "host=srv # password=secreto", kCommentRefusal},
    {"password in a comment with blanks and quotes", "# password = 'con espacios'\nhost=srv", kCommentRefusal},
    {"password in a comment in capitals", "host=srv\n# PASSWORD=secreto", kCommentRefusal},
    {"URI with a password in a comment", "host=srv\n# antes: postgresql://puesto1:secreto@viejo/q\n", kCommentRefusal},
    {"URI query password in a comment", "# postgresql://viejo/q?pass%77ord=secreto\nhost=srv", kCommentRefusal},
    {"password in a comment after a URI", "postgresql://srv/q # password=secreto", kCommentRefusal},
    {"password in a comment of a file naming no server", "# password=secreto\n", kCommentRefusal},
    {"sslpassword in a comment", "host=srv # sslpassword=secreto",
     "El archivo \"quelvaro.servidor\" contiene la contraseña de la clave del certificado del puesto (sslpassword) en "
     "un comentario..."},
    // A file that names no server would mean libpq's defaults.
    {"an empty file", "", kNoServerRefusal},
    {"only blank lines", "  \r\n\t\n\n", kNoServerRefusal},
    {"only comments", "# the practice's server\n# host=srv\n", kNoServerRefusal},
    {"only a byte order mark", "\xEF\xBB\xBF", kNoServerRefusal},
    {"a byte order mark and comments", "\xEF\xBB\xBF# servidor\r\n\r\n", kNoServerRefusal},
    {"only empty values", "host='' dbname=''", kNoServerRefusal},
    {"a URI of nothing", "postgresql://", kNoServerRefusal},
    {"an unknown keyword", "host=srv servidor=otro", kUnusable},
    {"a word without a value", "host=srv quelvaro", kUnusable},
    {"an unterminated quote", "host=srv application_name='caja", kUnusable},
    {"a URI with an unknown parameter", "postgresql://srv/quelvaro?servidor=otro", kUnusable},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedSettings, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

// The folder decides: without the file, its own data files; with it, the server.
TEST(ChooseDataPlace, FollowsTheFolder) {
  testing_support::ScratchDir dir;
  ServerChoice choice;
  ASSERT_TRUE(ChooseDataPlace(storage::RealFileSystem(), &choice).ok());
  EXPECT_EQ(choice.place, DataPlace::kFolder);
  EXPECT_TRUE(choice.settings.keywords.empty());

  testing_support::WriteBytes(kSettingsFile, testing_support::Bytes("# servidor\nhost=srv dbname=q\n"));
  ASSERT_TRUE(ChooseDataPlace(storage::RealFileSystem(), &choice).ok());
  EXPECT_EQ(choice.place, DataPlace::kServer);
  EXPECT_EQ(choice.settings.server, "srv, base q");

  testing_support::WriteBytes(kSettingsFile, testing_support::Bytes("host=srv password=x"));
  ASSERT_TRUE(ChooseDataPlace(storage::RealFileSystem(), &choice).ok());
  EXPECT_EQ(choice.place, DataPlace::kRefused);
  EXPECT_EQ(messages::SettingsRefusalText(choice), kPasswordRefusal);

  testing_support::WriteBytes(kSettingsFile, {});
  ASSERT_TRUE(ChooseDataPlace(storage::RealFileSystem(), &choice).ok());
  EXPECT_EQ(choice.place, DataPlace::kRefused);
  EXPECT_EQ(messages::SettingsRefusalText(choice), kNoServerRefusal);

  testing_support::WriteBytes(kSettingsFile, {0xEF, 0xBB, 0xBF, 'h', 'o', 's', 't', '=', 's', 'r', 'v'});
  ASSERT_TRUE(ChooseDataPlace(storage::RealFileSystem(), &choice).ok());
  EXPECT_EQ(choice.place, DataPlace::kServer) << messages::SettingsRefusalText(choice);
  EXPECT_EQ(choice.settings.server, "srv");
}

}  // namespace
}  // namespace server
