/*
 * Lets an action interrupt a copy's snapshot: its claim makes further calls of Take fail, and it
 * sleeps until the count of held files is zero.
 */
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
  ++held_;
  return true;
}

bool DataFilesTurn::Wanted() {
  std::lock_guard<std::mutex> lock(mutex_);
  return claimed_;
}

void DataFilesTurn::Give() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --held_;
  }
  given_.notify_all();
}

void DataFilesTurn::EndSnapshot() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot_ = false;
    held_ = 0;
  }
  given_.notify_all();
}

void DataFilesTurn::Claim() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!snapshot_) return;
  claimed_ = true;
  // The wait releases the mutex, so the copy's threads can see the claim in Wanted and lower held_
  // in Give.
  given_.wait(lock, [this] { return held_ == 0; });
}

}  // namespace copies
