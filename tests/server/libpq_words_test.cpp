// libpq's words as the user reads them after the program's sentence: its first line,
// without the server's severity wherever libpq 15 puts it, without the SQLSTATE of a
// verbose message (kept as a fact), and without the Windows code after a system reason.
#include "server/libpq_words.h"

#include <gtest/gtest.h>

#include <ostream>

namespace server {
namespace {

// One row of the table: a raw libpq message and the two texts that FromLibpqMessage must make of
// it.
struct WordsCase {
  // Only a label for the failure output; no check reads it.
  const char* what;
  const char* message;
  const char* words;
  // Empty, not null, where the message carries no code.
  const char* sqlstate;
  // googletest finds this by argument lookup and prints the label; without it a failure would show
  // the row as raw bytes.
  friend void PrintTo(const WordsCase& c, std::ostream* out) { *out << c.what; }
};

class LibpqMessage : public ::testing::TestWithParam<WordsCase> {};

// Both halves are checked with EXPECT, so a row whose words are wrong still reports its code.
TEST_P(LibpqMessage, ReadsAsOneLineOfWords) {
  const LibpqWords found = FromLibpqMessage(GetParam().message);
  EXPECT_EQ(found.words, GetParam().words);
  EXPECT_EQ(found.sqlstate, GetParam().sqlstate);
}

// In the verbose row, "failed: FATAL:  28P01: password..." becomes "failed: password...", and
// 28P01 moves to `sqlstate`; the LOCATION and password file lines go. The row with "C:/PG:  x"
// guards against cutting too much: "PG:" and "(0x1/2 )" stay, and only the double space shrinks to
// one.
const WordsCase kCases[] = {
    {"refused on Linux, with libpq's hint on the next line",
     "connection to server at \"127.0.0.1\", port 5433 failed: Connection refused\n"
     "\tIs the server running on that host and accepting TCP/IP connections?\n",
     "connection to server at \"127.0.0.1\", port 5433 failed: Connection refused", ""},
    {"refused on Windows",
     "connection to server at \"127.0.0.1\", port 5433 failed: Connection refused (0x0000274D/10061)\n"
     "\tIs the server running on that host and accepting TCP/IP connections?\n",
     "connection to server at \"127.0.0.1\", port 5433 failed: Connection refused", ""},
    {"a lost connection on Windows",
     "could not receive data from server: Software caused connection abort (0x00002745/10053)\n",
     "could not receive data from server: Software caused connection abort", ""},
    {"the server's refusal in a verbose message",
     "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  28P01: password authentication failed for "
     "user \"recepcion1\"\nLOCATION:  auth_failed, auth.c:335\npassword retrieved from file \"/root/.pgpass\"\n",
     "connection to server at \"127.0.0.1\", port 5432 failed: password authentication failed for user \"recepcion1\"",
     "28P01"},
    {"the server's refusal, not verbose",
     "connection to server on socket \"/tmp/s/.s.PGSQL.5432\" failed: FATAL:  database \"nada\" does not exist\n",
     "connection to server on socket \"/tmp/s/.s.PGSQL.5432\" failed: database \"nada\" does not exist", ""},
    {"a server that speaks Spanish",
     "falló la conexión al servidor en «127.0.0.1», puerto 5432: FATAL:  28P01: la autentificación password falló "
     "para el usuario «ana»\n",
     "falló la conexión al servidor en «127.0.0.1», puerto 5432: la autentificación password falló para el usuario "
     "«ana»",
     "28P01"},
    {"a severity at the start of the line",
     "FATAL:  terminating connection due to administrator command\nserver closed the connection unexpectedly\n",
     "terminating connection due to administrator command", ""},
    {"libpq's own failure, with a full stop", "server closed the connection unexpectedly.\n",
     "server closed the connection unexpectedly", ""},
    {"capitals and a colon that are no severity", "could not open file \"C:/PG:  x\" (0x1/2 )\n",
     "could not open file \"C:/PG: x\" (0x1/2 )", ""},
    {"nothing", "", "", ""},
};

// With no name generator, each test is named by its row's index, from 0, so a row added in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Messages, LibpqMessage, ::testing::ValuesIn(kCases));

// A null pointer is a different input from the table's empty message: it has no characters to
// read, yet must also give empty words.
TEST(LibpqMessage, NoneAtAllIsNoWords) { EXPECT_EQ(FromLibpqMessage(nullptr).words, ""); }

}  // namespace
}  // namespace server
