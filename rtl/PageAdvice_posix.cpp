// Page advice on Linux: madvise on the whole 2 MiB pieces of a block for
// huge pages, and on its whole pages to map them ahead.
#include "rtl/PageAdvice.h"

#include <sys/mman.h>

#include <unistd.h>

#include <cstdint>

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

// The pages at either end are shared with neighbouring allocations of the
// same mapping, which may be touched anyway: mapping them changes nothing.
void MapAheadForWriting(void* block, size_t bytes) {
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  uintptr_t start = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes + page - 1) & ~(page - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}
