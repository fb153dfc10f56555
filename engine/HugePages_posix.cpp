// Huge-page advice on Linux: madvise on the whole 2 MiB pieces of a block.
#include "engine/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace engine::largeblock {

namespace {
constexpr uintptr_t HugePage = uintptr_t(2) << 20;
}  // namespace

// The kernel leaves the rest of the block in ordinary pages. Pages touched
// already stay as they are, and a kernel without transparent huge pages
// ignores the advice.
void AdviseHugePages(void* block, size_t bytes) {
  uintptr_t start = (reinterpret_cast<uintptr_t>(block) + HugePage - 1) & ~(HugePage - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(HugePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace engine::largeblock
