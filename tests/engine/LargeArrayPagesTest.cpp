// Which pages of a large array are made resident before they are written:
// room about to be written is mapped in one call, room kept only in case
// (push_back's doubling, the slack of an estimate) is left until touched,
// so that mapping ahead never makes the store take more memory; a sort's
// scratch is mapped as it is written.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "engine/LargeArray.h"

namespace {

constexpr size_t MiB = size_t(1) << 20;

// Resident pages of [from, from + bytes), whole pages inside it only.
size_t ResidentPages(const void* from, size_t bytes) {
  size_t page = size_t(sysconf(_SC_PAGESIZE));
  uintptr_t start = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(from) + bytes) & ~(page - 1);
  if (end <= start) return 0;
  std::vector<unsigned char> flags((end - start) / page);
  if (mincore(reinterpret_cast<void*>(start), end - start, flags.data()) != 0) return SIZE_MAX;
  size_t resident = 0;
  for (unsigned char f : flags) resident += f & 1;
  return resident;
}

size_t Pages(size_t bytes) { return bytes / size_t(sysconf(_SC_PAGESIZE)); }

bool KernelMapsAhead() {
  size_t page = size_t(sysconf(_SC_PAGESIZE));
  void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  bool ok = madvise(probe, page, 23 /* MADV_POPULATE_WRITE */) == 0;
  munmap(probe, page);
  return ok;
}

TEST(LargeArrayPages, RoomAboutToBeWrittenIsResidentBeforeTheFirstWrite) {
  if (!KernelMapsAhead()) GTEST_SKIP() << "this kernel cannot map pages ahead";
  engine::LargeArray<uint64_t> reserved;
  reserved.reserve(MiB);  // 8 MiB
  EXPECT_GE(ResidentPages(reserved.data(), 8 * MiB), Pages(8 * MiB) - 2);

  engine::LargeArray<uint32_t> sized;
  sized.resize_for_overwrite(2 * MiB);  // 8 MiB
  EXPECT_GE(ResidentPages(sized.data(), 8 * MiB), Pages(8 * MiB) - 2);
}

// Huge pages may make up to 2 MiB past the written part resident; beyond
// that nothing is.
TEST(LargeArrayPages, RoomKeptInCaseStaysUnmappedUntilTouched) {
  if (!KernelMapsAhead()) GTEST_SKIP() << "this kernel cannot map pages ahead";
  engine::LargeArray<char> estimated;
  estimated.reserve(32 * MiB, 4 * MiB);
  EXPECT_GE(ResidentPages(estimated.data(), 4 * MiB), Pages(4 * MiB) - 2);
  EXPECT_EQ(ResidentPages(estimated.data() + 8 * MiB, 24 * MiB), 0u);

  engine::LargeArray<char> grown;
  for (size_t i = 0; i < 9 * MiB; ++i) grown.push_back(char(i));
  ASSERT_GE(grown.capacity(), 16 * MiB);  // doubled past what is written
  EXPECT_EQ(ResidentPages(grown.data() + 12 * MiB, grown.capacity() - 12 * MiB), 0u);
}

// A sort's scratch is filled by one thread in one pass: its pages are
// mapped as that thread writes them, and its values kept through growth.
// Larger than any block the heap keeps for reuse, so that it is fresh.
TEST(LargeArrayPages, ScratchSizedAsWrittenIsMappedOnlyWhereWritten) {
  if (!KernelMapsAhead()) GTEST_SKIP() << "this kernel cannot map pages ahead";
  engine::LargeArray<uint32_t> scratch;
  scratch.resize_for_overwrite_as_written(12 * MiB);  // 48 MiB
  ASSERT_EQ(scratch.size(), 12 * MiB);
  // Huge pages may make the first 2 MiB resident; beyond them nothing is.
  EXPECT_EQ(ResidentPages(scratch.data() + MiB, 40 * MiB), 0u);

  for (uint32_t i = 0; i < 2 * MiB; ++i) scratch[i] = i;
  scratch.resize_for_overwrite_as_written(16 * MiB);
  ASSERT_EQ(scratch.size(), 16 * MiB);
  bool kept = true;
  for (uint32_t i = 0; i < 2 * MiB; ++i) kept = kept && scratch[i] == i;
  EXPECT_TRUE(kept);
}

}  // namespace
