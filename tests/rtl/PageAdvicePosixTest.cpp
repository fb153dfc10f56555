// Pages mapped ahead on Linux: every page of the stretch is resident after
// the call, for stretches taken on one thread and on several, at any offset
// and length; pages outside it stay unmapped, and what the stretch already
// held is kept. Pages of a mapped file are brought in for reading and let
// go again, whole pages of the stretch alone, and read again as the file
// holds them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "rtl/PageAdvice.h"
#include "support/MappedPages.h"

namespace {

const size_t Page = size_t(sysconf(_SC_PAGESIZE));

// Whether each page of [begin, begin + pages * Page) is resident.
std::vector<unsigned char> Resident(char* begin, size_t pages) {
  std::vector<unsigned char> in(pages);
  EXPECT_EQ(mincore(begin, pages * Page, in.data()), 0);
  for (unsigned char& page : in) page &= 1;
  return in;
}

TEST(PageAdviceTest, MapAheadForWritingMapsEveryPageOfTheStretchAndNoOther) {
  {
    void* one = mmap(nullptr, Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(one, MAP_FAILED);
    const bool refused = madvise(one, Page, 23 /* MADV_POPULATE_WRITE */) != 0 && errno == EINVAL;
    munmap(one, Page);
    if (refused) GTEST_SKIP() << "this kernel cannot map pages ahead (Linux 5.14 and later can)";
  }
  struct Case {
    size_t Offset, Bytes;  // the stretch, within a fresh mapping with a page of room on either side
  } const cases[] = {
      {0, 100 << 10},                           // one thread
      {Page * 3, (size_t(2) << 20) + Page},     // just over one huge page: still one thread
      {Page + 77, (size_t(4) << 20) + 3},       // two pieces, unaligned ends, a border inside the block
      {Page, size_t(20) << 20},                 // four pieces, page aligned
      {Page + 123, (size_t(37) << 20) + 5},     // four pieces, unaligned ends, an uneven last piece
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bytes);
    const size_t pages = (c.Offset + c.Bytes + Page - 1) / Page + 2;
    char* map = static_cast<char*>(mmap(nullptr, pages * Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(map, MAP_FAILED);
    char* block = map + Page + c.Offset;
    block[0] = 'a';
    block[c.Bytes - 1] = 'z';
    MapAheadForWriting(block, c.Bytes);
    const size_t first = (Page + c.Offset) / Page, last = (Page + c.Offset + c.Bytes - 1) / Page;
    std::vector<unsigned char> in = Resident(map, pages);
    for (size_t i = 0; i < pages; ++i) EXPECT_EQ(in[i], i >= first && i <= last) << "page " << i;
    EXPECT_EQ(block[0], 'a');
    EXPECT_EQ(block[c.Bytes - 1], 'z');
    EXPECT_EQ(block[c.Bytes / 2], 0);
    munmap(map, pages * Page);
  }
}

TEST(PageAdviceTest, PagesOfAMappedFileAreBroughtInForReadingAndLetGoOfWhole) {
  const size_t pages = 64;
  // Named for this process: other runs of the suite may share the folder.
  std::string path = testing::TempDir() + "page-advice-file-" + std::to_string(getpid());
  std::string bytes(pages * Page, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 23);
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const char* map = static_cast<const char*>(mmap(nullptr, bytes.size(), PROT_READ, MAP_PRIVATE, fd, 0));
  ASSERT_NE(map, MAP_FAILED);
  if (madvise(const_cast<char*>(map), Page, 22 /* MADV_POPULATE_READ */) != 0 && errno == EINVAL)
    GTEST_SKIP() << "this kernel cannot map pages ahead (Linux 5.14 and later can)";
  ReleaseReadPages(map, Page);

  // Pages 10 to 40, the stretch's partial first and last pages among them;
  // the system may map neighbours of a page read with it.
  MapAheadForReading(map + 10 * Page + 100, 30 * Page);
  std::vector<unsigned char> in = MappedHere(map, pages);
  for (size_t i = 10; i <= 40; ++i) EXPECT_EQ(in[i], 1) << "mapped ahead, page " << i;

  // Pages 11 to 29: those the stretch holds whole.
  ReleaseReadPages(map + 10 * Page + 100, 20 * Page);
  in = MappedHere(map, pages);
  for (size_t i = 10; i <= 40; ++i) EXPECT_EQ(in[i], i == 10 || i >= 30) << "let go, page " << i;
  EXPECT_EQ(std::string(map, bytes.size()), bytes);
  munmap(const_cast<char*>(map), bytes.size());
  close(fd);
  std::remove(path.c_str());
}

}  // namespace
