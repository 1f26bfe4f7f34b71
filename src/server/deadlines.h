#pragma once
// How long the program waits for the data server: the limits that the server enforces
// on each session (server-side, so they end what the server itself can end, with its
// own words), and the deadlines that the program keeps on its side of every call, which
// also hold when the server's process has stopped answering altogether (a stopped
// backend, a frozen machine, a listener that accepts and never speaks): the server's
// limits fire only in a server process that runs, and TCP keepalives are answered by
// the server's kernel.
//
// The order matters:
//  - lock_timeout (3 s) < statement_timeout (8 s): a desk that waits for another desk's
//    lock is told so ("Otro puesto está guardando datos") before its statement's limit.
//  - statement_timeout (8 s) < the answer deadline (10 s): a statement that runs long
//    on a server that works is ended by the server first, with its own words, and the
//    connection stays usable; the client's deadline is left for a server that does not
//    answer at all, and then the connection is dropped.
//  - idle_in_transaction_session_timeout (5 s): a desk frozen between two statements of
//    a writing transaction frees its locks a few seconds after the others' 3 s lock
//    limit has told them to try again.
//  - The connect deadline (libpq's connect_timeout, 5 s unless quelvaro.servidor says
//    otherwise) and the answer deadline plus the cancel deadline (2 s) keep the longest
//    wait of one call near 12 s: a desk whose server stops answering says so within
//    about 15 s of the click.

#include <chrono>

namespace server {

// The session's limits on the server (SET at every connection).
inline constexpr std::chrono::seconds kLockLimit{3};
inline constexpr std::chrono::seconds kStatementLimit{8};
inline constexpr std::chrono::seconds kIdleInTransactionLimit{5};

// The program's own deadlines on the client side.
inline constexpr std::chrono::seconds kConnectDeadline{5};  // when quelvaro.servidor names no connect_timeout
inline constexpr std::chrono::seconds kAnswerDeadline{10};  // from sending a statement to its last result
inline constexpr std::chrono::seconds kCancelDeadline{2};   // for the cancel request sent when one passes

// The deadlines of one connection: the program's, unless a test (or a tool that sends
// larger statements) gives others.
struct Deadlines {
  std::chrono::milliseconds answer = kAnswerDeadline;
  std::chrono::milliseconds cancel = kCancelDeadline;
  std::chrono::milliseconds statement_limit = kStatementLimit;
};

}  // namespace server
