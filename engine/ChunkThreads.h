// Runs numbered pieces of work on several threads, the calling thread among
// them, and returns once all have stopped: the caller waits as it would for
// one thread, and sees the first failure as its own.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Runs `run(i)` for each i below `count` on up to `threads` threads, each
// taking the next piece as it finishes one. `run` returns false when the
// pieces after i are not needed; those not yet begun are skipped. The
// exception of the lowest piece that throws, or of starting a thread, is
// rethrown here; a system that gives no more threads leaves the work to
// those it gave.
void RunChunks(size_t count, unsigned threads, const std::function<bool(size_t)>& run);

}  // namespace engine
