// Blocks for LargeArray: the heap below a megabyte, mapped pages above.
#include "engine/LargeArray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace engine::largeblock {

namespace {

constexpr size_t HugePage = size_t(2) << 20;

size_t PageSize() {
  static const size_t size = size_t(sysconf(_SC_PAGESIZE));
  return size;
}

// Asks for huge pages on the whole 2 MiB pieces of a mapping; the kernel
// leaves the rest in ordinary pages. Only advice: a kernel without
// transparent huge pages ignores it.
void AdviseHugePages(void* block, size_t bytes) {
  if (bytes >= HugePage) madvise(block, bytes, MADV_HUGEPAGE);
}

void* Map(size_t bytes) {
  // Mapped with room to start on a 2 MiB boundary, then trimmed to it.
  size_t slack = bytes >= HugePage ? HugePage : 0;
  void* raw = mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(raw);
  if (slack) {
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + HugePage - 1) & ~(HugePage - 1));
    if (aligned > start) munmap(start, size_t(aligned - start));
    size_t after = size_t(start + bytes + slack - (aligned + bytes));
    if (after) munmap(aligned + bytes, after);
    start = aligned;
  }
  AdviseHugePages(start, bytes);
  return start;
}

}  // namespace

size_t BlockSize(size_t bytes) {
  if (!IsMapped(bytes)) return bytes;
  size_t page = PageSize();
  return (bytes + page - 1) / page * page;
}

void* Allocate(size_t bytes) {
  if (IsMapped(bytes)) return Map(bytes);
  void* block = std::malloc(bytes ? bytes : 1);
  if (!block) throw std::bad_alloc();
  return block;
}

void* Resize(void* block, size_t oldBytes, size_t newBytes, size_t keep) {
  bool wasMapped = IsMapped(oldBytes), mapped = IsMapped(newBytes);
  if (!wasMapped && !mapped) {
    void* moved = std::realloc(block, newBytes ? newBytes : 1);
    if (!moved) throw std::bad_alloc();
    return moved;
  }
  if (wasMapped && mapped) {
    // The kernel moves the page tables: no value is copied.
    void* moved = mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    if (newBytes > oldBytes) AdviseHugePages(moved, newBytes);
    return moved;
  }
  void* moved = Allocate(newBytes);
  std::memcpy(moved, block, keep);
  Free(block, oldBytes);
  return moved;
}

void Free(void* block, size_t bytes) {
  if (IsMapped(bytes)) munmap(block, bytes);
  else std::free(block);
}

}  // namespace engine::largeblock
