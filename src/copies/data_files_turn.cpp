#include "copies/data_files_turn.h"

namespace copies {

void DataFilesTurn::BeginSnapshot() {
  std::lock_guard<std::mutex> lock(mutex_);
  snapshot_ = true;
  claimed_ = false;
}

bool DataFilesTurn::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (claimed_) return false;
  holding_ = true;
  return true;
}

bool DataFilesTurn::Wanted() {
  std::lock_guard<std::mutex> lock(mutex_);
  return claimed_;
}

void DataFilesTurn::Give() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = false;
  }
  given_.notify_all();
}

void DataFilesTurn::EndSnapshot() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot_ = false;
    holding_ = false;
  }
  given_.notify_all();
}

void DataFilesTurn::Claim() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!snapshot_) return;
  claimed_ = true;
  given_.wait(lock, [this] { return !holding_; });
}

}  // namespace copies
