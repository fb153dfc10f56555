// Large blocks on Linux: mappings of their own with huge pages asked for,
// grown and shrunk by moving page mappings rather than bytes, unmapped
// when freed.
#include "rtl/LargeBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "rtl/PageAdvice.h"

namespace {

// Huge pages are asked for on the whole block at once: advice on part of
// it would split its mapping in two, which could then not be resized.
void* Advised(void* block, size_t bytes) {
  madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

}  // namespace

void* AllocateLargeBlock(size_t bytes) {
  if (bytes < HugePageSize) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : Advised(block, bytes);
  }
  // Started on a huge page border, so that its every huge page can be one:
  // mapped a huge page larger, the ends beyond the border and the block let go.
  char* room = static_cast<char*>(
      mmap(nullptr, bytes + HugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (room == MAP_FAILED) return nullptr;
  uintptr_t start = (reinterpret_cast<uintptr_t>(room) + HugePageSize - 1) & ~uintptr_t(HugePageSize - 1);
  char* block = reinterpret_cast<char*>(start);
  if (block > room) munmap(room, size_t(block - room));
  char* end = room + bytes + HugePageSize;
  static const size_t page = size_t(sysconf(_SC_PAGESIZE));
  char* used = block + ((bytes + page - 1) & ~(page - 1));
  if (end > used) munmap(used, size_t(end - used));
  return Advised(block, bytes);
}

// A mapping that cannot be moved whole (another call split it) is copied.
void* ResizeLargeBlock(void* block, size_t oldBytes, size_t bytes) {
  void* moved = mremap(block, oldBytes, bytes, MREMAP_MAYMOVE);
  if (moved != MAP_FAILED) return moved;
  moved = AllocateLargeBlock(bytes);
  if (!moved) return nullptr;
  std::memcpy(moved, block, oldBytes < bytes ? oldBytes : bytes);
  FreeLargeBlock(block, oldBytes);
  return moved;
}

void FreeLargeBlock(void* block, size_t bytes) { munmap(block, bytes); }
