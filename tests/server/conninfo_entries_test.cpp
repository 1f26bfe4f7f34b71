// Every keyword and value of a connection string, repeats included, read as libpq reads
// the string: what each text gives, and that the last of each keyword is what libpq's own
// parser keeps.

#include "server/conninfo_entries.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <map>
#include <memory>
#include <optional>

#include "support/case_name.h"

namespace server {
namespace {

using Entries = std::vector<ConninfoEntry>;

// What PQconninfoParse keeps: the value of each keyword given; nothing when it refuses.
std::optional<std::map<std::string, std::string>> LibpqReading(const std::string& conninfo) {
  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(conninfo.c_str(), &error),
                                                                       &PQconninfoFree);
  if (error) PQfreemem(error);
  if (!options) return std::nullopt;
  std::map<std::string, std::string> values;
  for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
    if (o->val) values[o->keyword] = o->val;
  }
  return values;
}

struct EntriesCase {
  const char* what;
  std::string conninfo;
  Entries entries;
  bool libpq_refuses = false;
  friend void PrintTo(const EntriesCase& c, std::ostream* os) { *os << c.what; }
};

class ConninfoEntriesTest : public ::testing::TestWithParam<EntriesCase> {};

TEST_P(ConninfoEntriesTest, AreEveryValueWrittenAndTheLastOfEachIsLibpqs) {
  const EntriesCase& c = GetParam();
  const Entries entries = ConninfoEntries(c.conninfo);
  EXPECT_EQ(entries, c.entries);
  const std::optional<std::map<std::string, std::string>> libpq = LibpqReading(c.conninfo);
  ASSERT_EQ(libpq.has_value(), !c.libpq_refuses);
  if (!libpq) return;
  std::map<std::string, std::string> last;
  for (const ConninfoEntry& entry : entries) last[entry.keyword] = entry.value;
  EXPECT_EQ(last, *libpq);
}

const EntriesCase kCases[] = {
    {"keywords", "host=srv port=5433 dbname=q", {{"host", "srv"}, {"port", "5433"}, {"dbname", "q"}}},
    {"blanks around the equals sign and between",
     " host = srv\t\ndbname =  'a b'  ",
     {{"host", "srv"}, {"dbname", "a b"}}},
    {"escapes inside quotes and out",
     "application_name=caja\\'2 options='-c search_path=\\'q\\''",
     {{"application_name", "caja'2"}, {"options", "-c search_path='q'"}}},
    {"backslashes of a Windows path are escapes", "sslrootcert=C:\\x\\y.crt", {{"sslrootcert", "C:xy.crt"}}},
    {"a repeated keyword",
     "password=secreto host=srv password=",
     {{"password", "secreto"}, {"host", "srv"}, {"password", ""}}},
    {"an empty quoted value", "host=srv password=''", {{"host", "srv"}, {"password", ""}}},
    {"requiressl is sslmode",
     "requiressl=1 host=srv requiressl=0",
     {{"sslmode", "require"}, {"host", "srv"}, {"sslmode", "prefer"}}},
    {"a word without a value", "host=srv quelvaro", {{"host", "srv"}}, true},
    {"an unterminated quote", "host=srv password='secr", {{"host", "srv"}, {"password", "secr"}}, true},
    {"URI",
     "postgresql://puesto1@srv:5433/quelvaro?sslmode=require",
     {{"user", "puesto1"}, {"host", "srv"}, {"port", "5433"}, {"dbname", "quelvaro"}, {"sslmode", "require"}}},
    {"short URI", "postgres://srv/q", {{"host", "srv"}, {"dbname", "q"}}},
    {"URI with a password",
     "postgresql://u:secreto@srv/q",
     {{"user", "u"}, {"password", "secreto"}, {"host", "srv"}, {"dbname", "q"}}},
    {"URI password with a colon", "postgresql://u:a:b@srv", {{"user", "u"}, {"password", "a:b"}, {"host", "srv"}}},
    {"URI with an empty password", "postgresql://u:@srv", {{"user", "u"}, {"host", "srv"}}},
    {"URI password replaced by a parameter",
     "postgresql://u:secreto@srv/q?password=",
     {{"user", "u"}, {"password", "secreto"}, {"host", "srv"}, {"dbname", "q"}, {"password", ""}}},
    {"URI parameters repeated",
     "postgresql://srv?password=a&password=&sslpassword=b",
     {{"host", "srv"}, {"password", "a"}, {"password", ""}, {"sslpassword", "b"}}},
    {"URI percent-encoding",
     "postgresql://u%40x:p%3Aw@srv/base%20q?pass%77ord=%73",
     {{"user", "u@x"}, {"password", "p:w"}, {"host", "srv"}, {"dbname", "base q"}, {"password", "s"}}},
    {"URI hosts and ports",
     "postgresql://[::1]:5433,srv2:5434,srv3/q",
     {{"host", "::1,srv2,srv3"}, {"port", "5433,5434,"}, {"dbname", "q"}}},
    {"URI ssl=true and requiressl",
     "postgresql://srv?ssl=true&requiressl=0",
     {{"host", "srv"}, {"sslmode", "require"}, {"sslmode", "prefer"}}},
    {"URI without a host", "postgresql:///q", {{"dbname", "q"}}},
    {"URI with nothing", "postgresql://", {}},
    {"URI whose '@' comes after a '?'", "postgresql://h?x=1@y", {{"user", "h?x=1"}, {"host", "y"}}},
    {"URI parameter without a value", "postgresql://srv/q?sslmode", {{"host", "srv"}, {"dbname", "q"}}, true},
    {"URI password that cannot be decoded",
     "postgresql://u:sec%zzreto@srv",
     {{"user", "u"}, {"password", "sec%zzreto"}},
     true},
    {"URI parameter with a second '='", "postgresql://srv?password=a=b", {{"host", "srv"}, {"password", "a=b"}}, true},
    {"URI parameter that cannot be decoded",
     "postgresql://srv?password=%0",
     {{"host", "srv"}, {"password", "%0"}},
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConninfoEntriesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EntriesCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

}  // namespace
}  // namespace server
