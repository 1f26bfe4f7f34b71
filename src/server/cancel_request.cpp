#include "server/cancel_request.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace server {
namespace {

// What the request's thread and the caller share: the thread may outlive the caller.
struct Delivery {
  std::mutex mutex;
  std::condition_variable done_signal;
  bool done = false;
  bool delivered = false;
};

}  // namespace

bool SendCancelRequest(pg_conn* conn, std::chrono::milliseconds wait) {
  // A copy of what the request needs (the server's address, the process and its key):
  // the connection itself may be closed while the request is under way.
  PGcancel* cancel = PQgetCancel(conn);
  if (cancel == nullptr) return false;
  auto delivery = std::make_shared<Delivery>();
  std::thread([cancel, delivery] {
    char error[256];
    const bool delivered = PQcancel(cancel, error, sizeof error) == 1;
    PQfreeCancel(cancel);
    std::lock_guard<std::mutex> lock(delivery->mutex);
    delivery->done = true;
    delivery->delivered = delivered;
    delivery->done_signal.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(delivery->mutex);
  delivery->done_signal.wait_for(lock, wait, [&] { return delivery->done; });
  return delivery->delivered;
}

}  // namespace server
