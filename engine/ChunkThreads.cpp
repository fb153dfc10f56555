// Pieces of work shared among threads (ChunkThreads.h).
#include "engine/ChunkThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace {

// What the threads share: the next piece to take, where the needed pieces
// end, and the failure of the lowest piece.
struct Shared {
  explicit Shared(size_t count) : Needed(count) {}

  void NotNeededAfter(size_t last) {
    size_t needed = Needed.load();
    while (last + 1 < needed && !Needed.compare_exchange_weak(needed, last + 1)) {
    }
  }
  void Failed(size_t piece) {
    std::lock_guard<std::mutex> lock(Lock);
    if (!Failure || piece < FailedPiece) {
      Failure = std::current_exception();
      FailedPiece = piece;
    }
    NotNeededAfter(piece);
  }

  std::atomic<size_t> Next{0};
  std::atomic<size_t> Needed;
  std::mutex Lock;
  std::exception_ptr Failure;
  size_t FailedPiece = 0;
};

}  // namespace

void RunChunks(size_t count, unsigned threads, const std::function<bool(size_t)>& run) {
  Shared shared(count);
  auto work = [&] {
    for (size_t i; (i = shared.Next.fetch_add(1)) < shared.Needed.load();) {
      try {
        if (!run(i)) shared.NotNeededAfter(i);
      } catch (...) {
        shared.Failed(i);
      }
    }
  };
  std::vector<std::thread> helpers;
  size_t wanted = std::min<size_t>(threads, count);
  if (wanted > 1) helpers.reserve(wanted - 1);
  try {
    while (helpers.size() + 1 < wanted) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones started and this one share the work.
  } catch (...) {
    shared.Needed = 0;
    for (std::thread& t : helpers) t.join();
    throw;
  }
  work();
  for (std::thread& t : helpers) t.join();
  if (shared.Failure) std::rethrow_exception(shared.Failure);
}

}  // namespace engine
