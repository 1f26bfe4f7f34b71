#pragma once
// libpq's connection service file: the section that a connection string's `service=NAME`
// stands for, looked for where libpq 15 looks for it (parseServiceInfo):
//   1. the file that PGSERVICEFILE names; without that variable, ".pg_service.conf" in the
//      user's home where it exists (HOME, else the account's home folder; on Windows
//      %APPDATA%\postgresql, the shell's folder for it);
//   2. when the first file has no section of that name: "pg_service.conf" in the folder
//      that PGSYSCONFDIR names, else in libpq's own (QUELVARO_LIBPQ_SYSCONFDIR, from the
//      build; Debian's is /etc/postgresql-common).
// A file that is named but cannot be read ends the search, as it makes libpq refuse.
// A section is its "[NAME]" line and its "keyword=value" lines up to the next "[".

#include <string>
#include <vector>

#include "server/conninfo_entries.h"
#include "storage/file_system.h"

namespace server {

struct ServiceSection {
  bool found = false;
  std::string file;  // where it was found
  // Every keyword=value line of every section of that name in that file, in order,
  // repeats included (libpq takes the first of a keyword, in the first section). Blanks
  // around a keyword are left out; libpq would refuse the line.
  std::vector<ConninfoEntry> entries;
};

ServiceSection FindService(storage::FileSystem& fs, const std::string& name);

}  // namespace server
