#pragma once
// A round of copies on a thread of its own, so that the window thread never waits for
// one: a copy at start runs beside the user's work (data_files_turn.h keeps the two
// apart), and the program's end waits for the copy at close only as long as it goes on.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "copies/file_copy.h"

namespace copies {

class CopyWorker {
 public:
  CopyWorker() = default;
  // Waits for the round under way, however long it takes.
  ~CopyWorker();
  CopyWorker(const CopyWorker&) = delete;
  CopyWorker& operator=(const CopyWorker&) = delete;

  // What a round is given: its count of pieces, and the moment from which it is to be
  // waited for only while that count grows (true: its places may not answer).
  using Round = std::function<void(Progress& progress, std::atomic<bool>& patience_applies)>;

  // Starts `round` on a thread of its own; false, and nothing started, while another
  // round runs.
  bool Start(Round round);
  bool busy();

  // Waits for the round under way: without a limit until it says that its places begin,
  // then as long as its count of pieces grows at least once in each `patience`. True
  // once no round runs; false when one stopped moving (its thread is left to itself).
  bool Wait(std::chrono::milliseconds patience);

 private:
  void Join();

  std::mutex mutex_;
  std::condition_variable ended_;
  bool running_ = false;
  Progress progress_{0};
  std::atomic<bool> patience_applies_{false};
  std::thread thread_;
};

}  // namespace copies
