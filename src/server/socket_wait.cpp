#include "server/socket_wait.h"

#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>

#include <cerrno>
#endif

namespace server {

SocketReady WaitForSocket(int socket, bool read, bool write, std::chrono::steady_clock::time_point deadline) {
  if (socket < 0) return SocketReady::kFailed;
  for (;;) {
    // A deadline that has passed still gets one look at the socket: a process that was
    // itself stopped past its deadline reads what came meanwhile before it gives up.
    const auto left =
        std::max(std::chrono::milliseconds(0),
                 std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
#ifdef _WIN32
    fd_set readable;
    fd_set writable;
    fd_set failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    const SOCKET s = static_cast<SOCKET>(socket);
    if (read) FD_SET(s, &readable);
    if (write) FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval timeout{};
    timeout.tv_sec = static_cast<long>(left.count() / 1000);
    timeout.tv_usec = static_cast<long>(left.count() % 1000) * 1000;
    const int n = select(0, &readable, &writable, &failed, &timeout);
    if (n > 0) return SocketReady::kReady;
    if (n < 0 && WSAGetLastError() != WSAEINTR) return SocketReady::kFailed;
#else
    pollfd entry{};
    entry.fd = socket;
    entry.events = static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
    const int n = poll(&entry, 1, static_cast<int>(left.count()));
    if (n > 0) return (entry.revents & POLLNVAL) ? SocketReady::kFailed : SocketReady::kReady;
    if (n < 0 && errno != EINTR) return SocketReady::kFailed;
#endif
    if (n == 0 && std::chrono::steady_clock::now() >= deadline) return SocketReady::kTimedOut;
    // Nothing yet (or a signal): the wait goes on until the deadline.
  }
}

}  // namespace server
