// Pages mapped in this process, read from its page map.
#include "support/MappedPages.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

// Reads one 8-byte pagemap entry a page and keeps its top bit, which Linux sets for a page present
// in memory.
std::vector<unsigned char> MappedHere(const void* begin, size_t pages) {
  static const size_t page = size_t(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in(pages);
  int fd = open("/proc/self/pagemap", O_RDONLY);
  EXPECT_GE(fd, 0);
  for (size_t i = 0; i < pages; ++i) {
    uint64_t entry = 0;
    // An address in page 5 has its entry at byte 40.
    off_t at = off_t(reinterpret_cast<uintptr_t>(begin) / page + i) * 8;
    EXPECT_EQ(pread(fd, &entry, 8, at), 8);
    in[i] = (entry >> 63) & 1;
  }
  close(fd);
  return in;
}
