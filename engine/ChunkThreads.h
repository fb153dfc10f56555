// Pieces of work run on helper threads as soon as the calling thread makes
// them ready, and on the calling thread too once it has none left to make:
// the caller waits as it would for one thread, and sees the first failure
// as its own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ChunkThreads {
 public:
  // Up to `threads` threads, this one among them, run `run(i)` for each
  // piece i made ready, in order of i as they come free. `run` returns
  // false when the pieces after i are not needed. A system that gives no
  // more threads leaves the work to those it gave.
  ChunkThreads(unsigned threads, std::function<bool(size_t)> run);
  // Pieces not yet begun are dropped; those running are waited for.
  ~ChunkThreads();
  ChunkThreads(const ChunkThreads&) = delete;
  ChunkThreads& operator=(const ChunkThreads&) = delete;

  // Pieces below `count` are ready.
  void Publish(size_t count);
  // Waits until every piece made ready has run or is not needed.
  void Drain();
  // Whether some piece said those after it are not needed, or threw.
  bool Stopped();
  // The pieces below this one have all run.
  size_t RanBelow();
  // No more pieces: runs what is left here too, waits for the helpers, and
  // rethrows the exception of the lowest piece that threw.
  void Finish();

 private:
  // Runs pieces until there are none to take and no more will come.
  void Work();
  // Runs pieces while some are ready; `lock` holds Lock_.
  void RunReady(std::unique_lock<std::mutex>& lock);
  size_t Runnable() const { return Published_ < Needed_ ? Published_ : Needed_; }
  void Close();

  std::function<bool(size_t)> Run_;
  std::mutex Lock_;
  std::condition_variable Ready_;  // a piece was made ready, or no more will be
  std::condition_variable Done_;   // a piece has run
  size_t Published_ = 0;
  size_t Next_ = 0;               // the next piece to take
  size_t Needed_ = SIZE_MAX;      // pieces from here on are not needed
  size_t Running_ = 0;
  std::vector<size_t> Taken_;     // the pieces running, room for all threads made at the start
  bool Closed_ = false;
  std::exception_ptr Failure_;
  size_t FailedPiece_ = 0;
  std::vector<std::thread> Helpers_;
};

// Runs `run(i)` for each i below `count` on up to `threads` threads, this
// one among them; on this one alone for a single piece.
template <typename Run>
void RunOnThreads(size_t count, unsigned threads, Run run) {
  if (threads <= 1 || count <= 1) {
    for (size_t i = 0; i < count; ++i) run(i);
    return;
  }
  ChunkThreads pool(threads < count ? threads : unsigned(count), [&](size_t i) {
    run(i);
    return true;
  });
  pool.Publish(count);
  pool.Finish();
}

}  // namespace engine
