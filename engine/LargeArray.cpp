// Blocks for LargeArray: malloc's, with huge pages asked for on large ones.
#include "engine/LargeArray.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace engine::largeblock {

namespace {

constexpr uintptr_t HugePage = uintptr_t(2) << 20;

// Asks for huge pages on the whole 2 MiB pieces of [block, block + bytes);
// the kernel leaves the rest in ordinary pages. Only advice: pages touched
// already stay as they are, and a kernel without transparent huge pages
// ignores it.
void AdviseHugePages(void* block, size_t bytes) {
  uintptr_t start = (reinterpret_cast<uintptr_t>(block) + HugePage - 1) & ~(HugePage - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(HugePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

void* Allocate(size_t bytes) {
  void* block = std::malloc(bytes ? bytes : 1);
  if (!block) throw std::bad_alloc();
  AdviseHugePages(block, bytes);
  return block;
}

void* Resize(void* block, size_t oldBytes, size_t bytes) {
  void* moved = std::realloc(block, bytes ? bytes : 1);
  if (!moved) throw std::bad_alloc();
  if (bytes > oldBytes) AdviseHugePages(moved, bytes);
  return moved;
}

void Free(void* block) { std::free(block); }

}  // namespace engine::largeblock
