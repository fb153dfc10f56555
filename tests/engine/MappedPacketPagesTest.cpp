// A packet that is a mapping of its file is read with its pages brought in
// a stretch ahead of the reading and let go behind it: once read, the front
// of the file is no longer mapped, and the records are those of the same
// bytes read from memory, on one thread and on several.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "EngineTestSupport.h"
#include "PlainRowPackets.h"
#include "engine/BinaryPacketReader.h"
#include "engine/PacketPages.h"
#include "support/MappedPages.h"

namespace enginetest {
namespace {

struct PagesCase {
  const char* Name;
  engine::RowThreads Threads;
};
void PrintTo(const PagesCase& c, std::ostream* os) { *os << c.Name; }

engine::RowThreads Shared(unsigned threads) {
  engine::RowThreads t;
  t.Threads = threads;
  t.ChunkRows = 1024;
  t.MinRows = 1024;
  return t;
}

class MappedPacketPages : public testing::TestWithParam<PagesCase> {};

TEST_P(MappedPacketPages, AreLetGoOnceReadAndTheRecordsAreTheSame) {
  // About 9 MiB: steps of a MiB, several of them let go.
  static const std::string packet = PlainTable(160000).Build();
  const size_t page = size_t(sysconf(_SC_PAGESIZE)), pages = packet.size() / page;
  // Named for this process: other runs of the suite may share the folder.
  std::string path = testing::TempDir() + "mapped-packet-pages-" + std::to_string(getpid()) + ".cds";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(packet.data(), 1, packet.size(), f), packet.size());
    std::fclose(f);
  }
  int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  void* map = mmap(nullptr, packet.size(), PROT_READ, MAP_PRIVATE, fd, 0);
  ASSERT_NE(map, MAP_FAILED);

  engine::PacketPages watched(map, packet.size());
  std::string read = Exact(engine::ReadBinaryPacket(map, packet.size(), engine::BinaryRows::PlainWherePossible,
                                                    nullptr, GetParam().Threads, &watched));
  std::vector<unsigned char> in = MappedHere(map, pages);
  size_t mappedInFront = 0;
  for (size_t i = 0; i < pages / 2; ++i) mappedInFront += in[i];
  EXPECT_EQ(mappedInFront, 0u) << "pages of the front half still mapped";
  EXPECT_EQ(read, Exact(engine::ReadBinaryPacket(packet.data(), packet.size(), engine::BinaryRows::PlainWherePossible,
                                                 nullptr, GetParam().Threads)));
  munmap(map, packet.size());
  close(fd);
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Reads, MappedPacketPages,
                         testing::Values(PagesCase{"OneThread", engine::RowThreads::One()},
                                         PagesCase{"FourThreads", Shared(4)}),
                         [](const testing::TestParamInfo<PagesCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace enginetest
