// Blocks for LargeArray: malloc's, with huge pages asked for on large ones.
#include "engine/LargeArray.h"

#include "rtl/PageAdvice.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace engine::largeblock {

namespace {
// Below this a block comes from the heap, whose pages are mostly mapped
// already; a large one is a fresh mapping, every page of it unmapped.
constexpr size_t MapAheadFrom = size_t(64) << 10;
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

void MapAhead(void* from, size_t bytes) {
  if (bytes >= MapAheadFrom) MapAheadForWriting(from, bytes);
}

void Free(void* block) { std::free(block); }

}  // namespace engine::largeblock
