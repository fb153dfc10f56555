// The large blocks of the engine code linked into these tests (record store
// columns, orders, sort buffers) taken from the failing allocator of
// support/AllocationFailures: this file stands in for engine/LargeArray.cpp,
// so that memory can also run out where an order keeps its permutation.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/LargeArray.h"
#include "support/AllocationFailures.h"

namespace engine::largeblock {

void* Allocate(size_t bytes) {
  if (void* block = testsupport::Allocate(bytes)) return block;
  throw std::bad_alloc();
}

// As realloc does: on failure the old block stays as it was.
void* Resize(void* block, size_t oldBytes, size_t bytes) {
  void* moved = Allocate(bytes);
  std::memcpy(moved, block, std::min(oldBytes, bytes));
  Free(block);
  return moved;
}

void Free(void* block) { testsupport::Release(block); }

// Advice only: these blocks are the test allocator's, which maps nothing.
void MapAhead(void*, size_t) {}

}  // namespace engine::largeblock
