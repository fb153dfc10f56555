// Page advice on Linux: madvise on the whole 2 MiB pieces of a block for
// huge pages, and on its whole pages to map them ahead, a large block's
// pieces on several threads at once.
//
// Who owns what while MapAheadForWriting's helpers run:
//   what                       calling thread              helper thread t
//   the borders of the pieces  works them out before any   gets its own two
//                              helper starts               by value
//   piece 0's pages            maps them                   -
//   piece t's pages            - (maps them itself if      maps them
//                              helper t cannot start)
//   the helpers' handles       starts, then joins each     -
// Starting a helper hands its piece over; joining it hands the piece back,
// mapped, before the call returns. The block itself is the caller's
// throughout: no helper reads or writes its bytes, the kernel maps them.
#include "rtl/PageAdvice.h"

#include <sys/mman.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <utility>

#include "rtl/Processors.h"

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22  // Linux 5.14; older kernels refuse it, which changes nothing
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it, which changes nothing
#endif

// The kernel leaves the rest of the block in ordinary pages. Pages touched
// already stay as they are, and a kernel without transparent huge pages
// ignores the advice.
void AdviseHugePages(void* block, size_t bytes) {
  constexpr uintptr_t piece = HugePageSize;
  uintptr_t start = (reinterpret_cast<uintptr_t>(block) + piece - 1) & ~(piece - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(piece - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

namespace {

void Populate(uintptr_t start, uintptr_t end) {
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

// A fresh page costs its fault on whichever processor touches it, and on a
// virtual machine whose host took the memory back that is the host's fault
// too: a large stretch is shared out between threads, one piece each of at
// least this much, on up to MostThreadsPerJob processors. One huge page a
// piece: a record store's columns are blocks of a few MiB each, mapped one
// after another, and a thread started costs far less than the faults of
// one huge page of memory the host has to give again.
constexpr uintptr_t PiecePerThread = HugePageSize;

}  // namespace

// The pages at either end are shared with neighbouring allocations of the
// same mapping, which may be touched anyway: mapping them changes nothing.
// A thread that cannot be started leaves its piece to this one.
void MapAheadForWriting(void* block, size_t bytes) {
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  static const unsigned processors = ThreadsPerJob();
  uintptr_t start = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes + page - 1) & ~(page - 1);
  if (end <= start) return;
  const unsigned threads = unsigned(std::min<uintptr_t>(processors, (end - start) / PiecePerThread));
  if (threads <= 1) return Populate(start, end);
  // Pieces meet on huge page borders, so that no huge page is split
  // between two threads.
  auto border = [&](unsigned t) { return (start + (end - start) / threads * t) & ~(HugePageSize - 1); };
  std::thread helpers[MostThreadsPerJob - 1];
  for (unsigned t = 1; t < threads; ++t) {
    const uintptr_t from = border(t), to = t + 1 == threads ? end : border(t + 1);
    try {
      helpers[t - 1] = std::thread(Populate, from, to);
    } catch (...) {
      Populate(from, to);
    }
  }
  Populate(start, border(1));
  for (std::thread& helper : helpers)
    if (helper.joinable()) helper.join();
}

namespace {

// The whole pages of a stretch, or an empty one.
std::pair<uintptr_t, uintptr_t> WholePages(const void* block, size_t bytes, bool inward) {
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  uintptr_t from = reinterpret_cast<uintptr_t>(block), to = from + bytes;
  if (inward) return {(from + page - 1) & ~(page - 1), to & ~(page - 1)};
  return {from & ~(page - 1), (to + page - 1) & ~(page - 1)};
}

}  // namespace

void MapAheadForReading(const void* block, size_t bytes) {
  auto [from, to] = WholePages(block, bytes, false);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_READ);
}

// Only whole pages inside the stretch: a page shared with what follows may
// still be read.
void ReleaseReadPages(const void* block, size_t bytes) {
  auto [from, to] = WholePages(block, bytes, true);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}
