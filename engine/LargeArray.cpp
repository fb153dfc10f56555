// Blocks for LargeArray: small ones malloc's, large ones the system's, with
// huge pages asked for.
#include "engine/LargeArray.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rtl/LargeBlocks.h"
#include "rtl/PageAdvice.h"

namespace engine::largeblock {

namespace {
// Below this a block comes from the heap, whose pages are mostly mapped
// already; a large one is a fresh mapping, every page of it unmapped.
constexpr size_t MapAheadFrom = size_t(64) << 10;
// From this size on a block is the system's own.
constexpr size_t SystemFrom = size_t(256) << 10;

bool IsSystems(size_t bytes) { return bytes >= SystemFrom; }
}  // namespace

// The system's blocks have huge pages asked for already.
void* Allocate(size_t bytes) {
  if (IsSystems(bytes)) {
    if (void* block = AllocateLargeBlock(bytes)) return block;
    throw std::bad_alloc();
  }
  void* block = std::malloc(bytes ? bytes : 1);
  if (!block) throw std::bad_alloc();
  AdviseHugePages(block, bytes);
  return block;
}

void* Resize(void* block, size_t oldBytes, size_t bytes) {
  void* moved;
  if (IsSystems(oldBytes) != IsSystems(bytes)) {
    moved = Allocate(bytes);
    std::memcpy(moved, block, std::min(oldBytes, bytes));
    Free(block, oldBytes);
    return moved;
  }
  if (IsSystems(bytes)) {
    if ((moved = ResizeLargeBlock(block, oldBytes, bytes))) return moved;
    throw std::bad_alloc();
  }
  moved = std::realloc(block, bytes ? bytes : 1);
  if (!moved) throw std::bad_alloc();
  if (bytes > oldBytes) AdviseHugePages(moved, bytes);
  return moved;
}

void MapAhead(void* from, size_t bytes) {
  if (bytes >= MapAheadFrom) MapAheadForWriting(from, bytes);
}

void Free(void* block, size_t bytes) {
  if (IsSystems(bytes)) FreeLargeBlock(block, bytes);
  else std::free(block);
}

}  // namespace engine::largeblock
