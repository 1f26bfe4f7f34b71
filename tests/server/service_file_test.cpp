// A "quelvaro.servidor" that names a service of libpq's service file: the section that
// libpq reads is the one that is looked at, and a password in it (or in any section of
// that name there) is refused like one in the file. Each case puts the service files in
// a scratch folder, named by PGSERVICEFILE, HOME and PGSYSCONFDIR as libpq finds them,
// and first asks libpq itself which section it reads: every section holds a
// target_session_attrs of its own that libpq refuses, naming it, before it reaches any
// server.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "messages/server_messages.h"
#include "server/server_settings.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>
#endif

namespace server {
namespace {

// Environment variables set for a test, and put back as they were afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Put(it->first, it->second);
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* was = std::getenv(name.c_str());
    saved_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
    Put(name, value);
  }

 private:
  static void Put(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name.c_str(), value ? value->c_str() : "");  // "" removes it
#else
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
#endif
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

enum class Where { kNowhere, kServiceFile, kHome, kSystem };

struct ServiceCase {
  const char* what;
  const char* settings;                // quelvaro.servidor
  const char* service_file = nullptr;  // the file that PGSERVICEFILE names; unset without it
  const char* home_file = nullptr;     // ~/.pg_service.conf
  const char* system_file = nullptr;   // pg_service.conf in PGSYSCONFDIR
  const char* libpq_says = "";         // what libpq's refusal of the connection names
  Where password = Where::kNowhere;    // the file whose password is refused
  friend void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.what; }
};

class ServiceFileTest : public ::testing::TestWithParam<ServiceCase> {
 protected:
  void SetUp() override {
    root_ = dir_.path().generic_string();
    std::filesystem::create_directory(dir_.path() / "home");
    std::filesystem::create_directory(dir_.path() / "etc");
    environment_.Set("HOME", root_ + "/home");
    environment_.Set("PGSYSCONFDIR", root_ + "/etc");
    environment_.Set("PGSERVICEFILE", std::nullopt);
    environment_.Set("PGSERVICE", std::nullopt);
    environment_.Set("PGPASSFILE", root_ + "/no-pgpass");
  }

  std::string Path(Where where) const {
    switch (where) {
      case Where::kServiceFile:
        return root_ + "/servicios.conf";
      case Where::kHome:
        return root_ + "/home/.pg_service.conf";
      case Where::kSystem:
        return root_ + "/etc/pg_service.conf";
      case Where::kNowhere:
        break;
    }
    return std::string();
  }

  void Put(Where where, const char* text) {
    if (text == nullptr) return;
    testing_support::WriteBytes(Path(where), testing_support::Bytes(text));
    if (where == Where::kServiceFile) environment_.Set("PGSERVICEFILE", Path(where));
  }

  testing_support::ScratchDir dir_;
  std::string root_;
  ScopedEnvironment environment_;
};

// libpq's own words on connecting with the settings: it stops at the section's
// target_session_attrs, or where it finds no section, and never reaches a server.
std::string LibpqSays(const std::string& settings) {
  PGconn* connection = PQconnectdb(settings.c_str());
  std::string said = PQerrorMessage(connection);
  PQfinish(connection);
  return said;
}

TEST_P(ServiceFileTest, RefuseAPasswordInTheSectionThatLibpqReads) {
  const ServiceCase& c = GetParam();
#ifdef _WIN32
  if (c.home_file) GTEST_SKIP() << "on Windows the user's file is in %APPDATA%\\postgresql, outside the test's folder";
#endif
  Put(Where::kServiceFile, c.service_file);
  Put(Where::kHome, c.home_file);
  Put(Where::kSystem, c.system_file);

  EXPECT_NE(LibpqSays(c.settings).find(c.libpq_says), std::string::npos) << LibpqSays(c.settings);

  const ServerChoice choice = SettingsFromText(c.settings);
  if (c.password == Where::kNowhere) {
    EXPECT_EQ(choice.place, DataPlace::kServer) << messages::SettingsRefusalText(choice);
    return;
  }
  ASSERT_EQ(choice.place, DataPlace::kRefused);
  EXPECT_EQ(choice.refusal, SettingsRefusal::kPassword);
  EXPECT_EQ(choice.password.place, FoundPassword::Place::kService);
  EXPECT_EQ(choice.password.service_file, Path(c.password));
  EXPECT_TRUE(choice.settings.keywords.empty());
  EXPECT_EQ(messages::SettingsRefusalText(choice).find("secreto"), std::string::npos);
}

const ServiceCase kCases[] = {
    {"a password in the file that PGSERVICEFILE names", "service=clinica",
     "[clinica]\ntarget_session_attrs=de-PGSERVICEFILE\nhost=srv\npassword=secreto\n", nullptr, nullptr,
     "de-PGSERVICEFILE", Where::kServiceFile},
    {"a password in the home's file", "service=clinica", nullptr,
     "[clinica]\ntarget_session_attrs=de-HOME\npassword=secreto\n", nullptr, "de-HOME", Where::kHome},
    {"a password in the system's file", "service=clinica", nullptr, nullptr,
     "# the practice's services\n[clinica]\ntarget_session_attrs=del-sistema\npassword=secreto\n", "del-sistema",
     Where::kSystem},
    {"a key's passphrase", "host=srv service=clinica",
     "[clinica]\ntarget_session_attrs=de-PGSERVICEFILE\nsslpassword=secreto\n", nullptr, nullptr, "de-PGSERVICEFILE",
     Where::kServiceFile},
    {"a password among blanks and comments", "service=clinica",
     "[clinica]\r\n  target_session_attrs=de-PGSERVICEFILE\r\n# la clave:\r\n\r\n  password=secreto  \r\n", nullptr,
     nullptr, "de-PGSERVICEFILE", Where::kServiceFile},
    {"a password after the empty one that libpq takes", "service=clinica",
     "[clinica]\ntarget_session_attrs=de-PGSERVICEFILE\npassword=\npassword=secreto\n", nullptr, nullptr,
     "de-PGSERVICEFILE", Where::kServiceFile},
    {"a password written with blanks, which libpq refuses", "service=clinica",
     "[clinica]\ntarget_session_attrs=de-PGSERVICEFILE\npassword = secreto\n", nullptr, nullptr,
     "syntax error in service file", Where::kServiceFile},
    {"a password in a second section of that name", "service=clinica",
     "[clinica]\ntarget_session_attrs=de-PGSERVICEFILE\n[otra]\nhost=x\n[clinica]\npassword=secreto\n", nullptr,
     nullptr, "de-PGSERVICEFILE", Where::kServiceFile},
    {"a password of a service that a later one replaces", "service=clinica service=otra",
     "[clinica]\npassword=secreto\n[otra]\ntarget_session_attrs=otra\n", nullptr, nullptr, "otra", Where::kServiceFile},
    {"the system's section, when PGSERVICEFILE has none", "service=clinica",
     "[otra]\ntarget_session_attrs=otra\npassword=x\n", nullptr,
     "[clinica]\ntarget_session_attrs=del-sistema\npassword=secreto\n", "del-sistema", Where::kSystem},
    {"the system's section, when the home's file has none", "service=clinica", nullptr,
     "[otra]\ntarget_session_attrs=otra\n", "[clinica]\ntarget_session_attrs=del-sistema\npassword=secreto\n",
     "del-sistema", Where::kSystem},
    // What libpq does not read is no part of the settings.
    {"the home's section hides the system's", "service=clinica", nullptr,
     "[clinica]\ntarget_session_attrs=de-HOME\nhost=srv\n",
     "[clinica]\ntarget_session_attrs=del-sistema\npassword=secreto\n", "de-HOME"},
    {"PGSERVICEFILE hides the home's file", "service=clinica", "[clinica]\ntarget_session_attrs=de-PGSERVICEFILE\n",
     "[clinica]\ntarget_session_attrs=de-HOME\npassword=secreto\n", nullptr, "de-PGSERVICEFILE"},
    {"a password of another section", "service=clinica",
     "[otra]\npassword=secreto\n[clinica2]\npassword=secreto\n[clinica]\ntarget_session_attrs=de-PGSERVICEFILE\n",
     nullptr, nullptr, "de-PGSERVICEFILE"},
    {"an empty password", "service=clinica", "[clinica]\ntarget_session_attrs=de-PGSERVICEFILE\npassword=\n", nullptr,
     nullptr, "de-PGSERVICEFILE"},
    {"a service that is nowhere", "service=clinica", "[otra]\ntarget_session_attrs=otra\n", nullptr, nullptr,
     "definition of service \"clinica\" not found"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ServiceFileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ServiceCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

// The whole message names the section and its file, and says where the password goes.
TEST_F(ServiceFileTest, TheRefusalNamesTheSectionAndItsFile) {
  Put(Where::kServiceFile, "[clinica]\nhost=srv\npassword=secreto\n");
  EXPECT_EQ(messages::SettingsRefusalText(SettingsFromText("service=clinica")),
            "La sección \"[clinica]\" del archivo de servicios de PostgreSQL \"" + Path(Where::kServiceFile) +
                "\", que nombra el archivo \"quelvaro.servidor\", contiene una contraseña, y no debe guardarla. "
                "Quite la contraseña de ese archivo y póngala en el archivo de contraseñas de PostgreSQL (en Linux "
                "\"~/.pgpass\"; en Windows \"%APPDATA%\\postgresql\\pgpass.conf\") o en el archivo que indique la "
                "variable PGPASSFILE.");
}

// The server is named as the service gives it, and what the service sets is not
// replaced by the program's defaults (those the file gives itself, libpq takes first).
TEST_F(ServiceFileTest, TheServiceNamesTheServerAndKeepsItsSettings) {
  Put(Where::kSystem, "[clinica]\nhost=servidor.local\nport=5433\ndbname=quelvaro\nconnect_timeout=2\nkeepalives=0\n");
  const ServerChoice choice = SettingsFromText("service=clinica keepalives=1");
  ASSERT_EQ(choice.place, DataPlace::kServer) << messages::SettingsRefusalText(choice);
  EXPECT_EQ(choice.settings.server, "servidor.local:5433, base quelvaro");
  std::map<std::string, std::string> keywords(choice.settings.keywords.begin(), choice.settings.keywords.end());
  EXPECT_EQ(keywords, (std::map<std::string, std::string>{{"service", "clinica"},
                                                          {"keepalives", "1"},
                                                          {"keepalives_idle", "10"},
                                                          {"keepalives_interval", "3"},
                                                          {"keepalives_count", "3"},
                                                          {"tcp_user_timeout", "15000"},
                                                          {"application_name", "quelvaro"}}));
}

#ifdef _WIN32
// On Windows the user's file is in %APPDATA%\postgresql, the shell's folder, which no
// variable of the test moves: the test puts a section of a name of its own there (which
// no other case looks up) when the user has no such file, and takes it away again.
TEST_F(ServiceFileTest, TheUsersFileOnWindowsIsInTheApplicationDataFolder) {
  wchar_t folder[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, folder), S_OK);
  const std::filesystem::path postgresql = std::filesystem::path(folder) / "postgresql";
  const std::filesystem::path file = postgresql / ".pg_service.conf";
  if (std::filesystem::exists(file)) GTEST_SKIP() << file << " is there: the user's own, left alone";
  const bool made_folder = std::filesystem::create_directory(postgresql);
  testing_support::WriteBytes(
      file.string(), testing_support::Bytes("[quelvaro-prueba]\ntarget_session_attrs=de-APPDATA\npassword=secreto\n"));
  const std::string libpq_says = LibpqSays("service=quelvaro-prueba");
  const ServerChoice choice = SettingsFromText("service=quelvaro-prueba");
  std::filesystem::remove(file);
  if (made_folder) std::filesystem::remove(postgresql);

  EXPECT_NE(libpq_says.find("de-APPDATA"), std::string::npos) << libpq_says;
  EXPECT_EQ(choice.refusal, SettingsRefusal::kPassword);
  EXPECT_EQ(std::filesystem::path(choice.password.service_file), file);
}
#endif

}  // namespace
}  // namespace server
