// Pieces of work shared among threads (ChunkThreads.h).
#include "engine/ChunkThreads.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace engine {

ChunkThreads::ChunkThreads(unsigned threads, std::function<bool(size_t)> run) : Run_(std::move(run)) {
  // No piece runs on more threads than these: taking one never allocates.
  Taken_.reserve(threads > 1 ? threads : 1);
  if (threads <= 1) return;
  try {
    Helpers_.reserve(threads - 1);
    while (Helpers_.size() + 1 < threads) Helpers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // No more threads to be had: the ones started and this one do the work.
  } catch (...) {
    Close();
    throw;
  }
}

ChunkThreads::~ChunkThreads() {
  {
    std::lock_guard<std::mutex> lock(Lock_);
    Needed_ = Next_;
  }
  Close();
}

void ChunkThreads::Close() {
  {
    std::lock_guard<std::mutex> lock(Lock_);
    Closed_ = true;
  }
  Ready_.notify_all();
  for (std::thread& t : Helpers_)
    if (t.joinable()) t.join();
}

void ChunkThreads::Publish(size_t count) {
  {
    std::lock_guard<std::mutex> lock(Lock_);
    Published_ = count;
  }
  Ready_.notify_all();
}

void ChunkThreads::Drain() {
  // This thread takes its share too: there may be no helper at all.
  std::unique_lock<std::mutex> lock(Lock_);
  RunReady(lock);
  Done_.wait(lock, [&] { return Running_ == 0; });
}

// Pieces are taken in order: those below the next not running have run.
size_t ChunkThreads::RanBelow() {
  std::lock_guard<std::mutex> lock(Lock_);
  return Taken_.empty() ? Next_ : *std::min_element(Taken_.begin(), Taken_.end());
}

bool ChunkThreads::Stopped() {
  std::lock_guard<std::mutex> lock(Lock_);
  return Needed_ != SIZE_MAX;
}

void ChunkThreads::Finish() {
  {
    std::lock_guard<std::mutex> lock(Lock_);
    Closed_ = true;
  }
  Ready_.notify_all();
  Work();
  Close();
  if (Failure_) std::rethrow_exception(Failure_);
}

void ChunkThreads::Work() {
  std::unique_lock<std::mutex> lock(Lock_);
  for (;;) {
    Ready_.wait(lock, [&] { return Next_ < Runnable() || Closed_; });
    if (Next_ >= Runnable()) return;
    RunReady(lock);
  }
}

void ChunkThreads::RunReady(std::unique_lock<std::mutex>& lock) {
  while (Next_ < Runnable()) {
    size_t piece = Next_++;
    ++Running_;
    Taken_.push_back(piece);
    lock.unlock();
    bool more = true;
    std::exception_ptr failure;
    try {
      more = Run_(piece);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    --Running_;
    Taken_.erase(std::find(Taken_.begin(), Taken_.end(), piece));
    if (failure && (!Failure_ || piece < FailedPiece_)) {
      Failure_ = failure;
      FailedPiece_ = piece;
    }
    if ((!more || failure) && piece + 1 < Needed_) Needed_ = piece + 1;
    Done_.notify_all();
  }
}

}  // namespace engine
