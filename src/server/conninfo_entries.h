#pragma once
// Every keyword and value that a libpq connection string gives, in the order written and
// with every repeat. libpq keeps only the last value of a keyword, but a value that it
// drops is still written in the string, and whoever can read the string can read it.
//
// The string is read as libpq's own parser reads it (PQconninfoParse, libpq 15):
//   keywords  host=srv dbname='a b'   blanks around '=', a value in quotes or up to a
//                                     blank, a backslash taking the next character as is
//   a URI     postgresql://user:password@host:port,host2/dbname?keyword=value&...
//             (or postgres://), its parts percent-decoded
// with libpq's renamings (requiressl and a URI's ssl=true give sslmode). A string that
// libpq refuses gives what comes before its fault, and the value at the fault as far as
// it is written (an unterminated quote, a part that cannot be percent-decoded, a second
// '=' in a URI's parameter): whatever of a value is written is in the string.

#include <string>
#include <string_view>
#include <vector>

namespace server {

struct ConninfoEntry {
  std::string keyword;
  std::string value;
  bool operator==(const ConninfoEntry&) const = default;
};

std::vector<ConninfoEntry> ConninfoEntries(std::string_view conninfo);

// True when libpq reads the string as a URI (it begins with postgresql:// or postgres://).
bool IsConninfoUri(std::string_view conninfo);

}  // namespace server
