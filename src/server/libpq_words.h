#pragma once
// libpq's own words for a failure, as the user reads them after the program's Spanish
// sentence: one line, without the server's severity ("FATAL:  ", which libpq 15 puts in
// the middle, after "connection to server at ... failed:"), without the SQLSTATE that
// verbose messages carry (kept apart, as a fact), and without the Windows error code
// that libpq adds there to the system's reason ("Connection refused (0x0000274D/10061)").

#include <string>

namespace server {

struct LibpqWords {
  std::string words;
  std::string sqlstate;  // from a verbose message ("FATAL:  28P01: ..."); empty when it had none
};

// The first line of a message of libpq (PQerrorMessage), cleaned as above.
LibpqWords FromLibpqMessage(const char* message);

// Words on one line: line breaks and tabs as single spaces, and no full stop at the end
// (the user's sentence adds its own).
std::string OneLine(const char* text);

}  // namespace server
