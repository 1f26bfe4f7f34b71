#pragma once
// Waiting for a connection's socket to be ready, until a deadline: poll() on POSIX,
// select() on Windows (which, unlike WSAPoll on older Windows, reports a connection
// attempt that failed, as libpq itself relies on there).

#include <chrono>

namespace server {

enum class SocketReady {
  kReady,     // readable or writable as asked, or in error (the next libpq call says which)
  kTimedOut,  // the deadline passed first
  kFailed,    // the wait itself failed (a socket that is not open)
};

// Waits until `socket` is readable (`read`) or writable (`write`), or both asked and
// either holds; gives up at `deadline`.
SocketReady WaitForSocket(int socket, bool read, bool write, std::chrono::steady_clock::time_point deadline);

}  // namespace server
