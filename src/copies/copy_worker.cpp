#include "copies/copy_worker.h"

namespace copies {

CopyWorker::~CopyWorker() { Join(); }

void CopyWorker::Join() {
  if (thread_.joinable()) thread_.join();
}

bool CopyWorker::busy() {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_;
}

bool CopyWorker::Start(Round round) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) return false;
    running_ = true;
  }
  Join();  // the thread of the last round, which has ended
  patience_applies_ = false;
  thread_ = std::thread([this, round = std::move(round)] {
    round(progress_, patience_applies_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_ = false;
    }
    ended_.notify_all();
  });
  return true;
}

bool CopyWorker::Wait(std::chrono::milliseconds patience) {
  std::unique_lock<std::mutex> lock(mutex_);
  int64_t seen = progress_.load();
  for (;;) {
    if (!running_) break;
    if (!patience_applies_) {
      // The data folder's own copy: its disk is the data's, and waited for as any action waits.
      ended_.wait_for(lock, patience, [this] { return !running_ || patience_applies_.load(); });
      seen = progress_.load();
      continue;
    }
    if (ended_.wait_for(lock, patience, [this] { return !running_; })) break;
    const int64_t now = progress_.load();
    if (now == seen) return false;
    seen = now;
  }
  lock.unlock();
  Join();
  return true;
}

}  // namespace copies
