// Memory running out at each allocation in turn while plain rows are decoded
// on several threads: the helpers allocate nothing, so every failure comes
// from the calling thread (room for the rows, an arena that grows, a thread
// that starts), reaches the caller as the allocator's exception once the
// helpers have stopped, and leaves nothing allocated.
#include <string>

#include "FailingReads.h"
#include "engine/BinaryPacketReader.h"

namespace enginetest {
namespace {

struct MemoryCase {
  const char* Name;
  std::string Packet;
};
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.Name; }

// Text far longer after the sample: an arena grows while chunks decode.
BinaryFixture LongTextAfterRow(BinaryFixture p, uint32_t from) {
  for (uint32_t i = from; i < p.Rows.size(); ++i) {
    std::string text(200, char('a' + i % 26));
    p.Rows[i] = Status(0) + NullBits(std::vector<int>(10, 0)) + char(text.size()) + text + Le32(i) + Le16(1) +
                Le32(730120) + Le32(0) + F64(730120.0 * 86400000.0) + Le16(1) + F64(0.5) + Le32(2) + "bb" + "fixed!";
  }
  return p;
}

class ParallelRowsMemoryRunsOut : public testing::TestWithParam<MemoryCase> {};

TEST_P(ParallelRowsMemoryRunsOut, AtEveryAllocationTheReadEndsInBadAllocAndKeepsNothing) {
  const std::string& p = GetParam().Packet;
  const engine::RowThreads threads{4, 64, 0};
  std::string expected = Exact(engine::ReadBinaryPacket(p.data(), p.size(), engine::BinaryRows::PlainWherePossible,
                                                        nullptr, engine::RowThreads::One()));
  EXPECT_GT(ExpectEachAllocationFailureKeepsNothing(
                [&] {
                  return engine::ReadBinaryPacket(p.data(), p.size(), engine::BinaryRows::PlainWherePossible, nullptr,
                                                  threads);
                },
                expected),
            10u);
}

INSTANTIATE_TEST_SUITE_P(Packets, ParallelRowsMemoryRunsOut,
                         testing::Values(MemoryCase{"PlainRows", PlainTable(600).Build()},
                                         MemoryCase{"ArenaGrowsWhileChunksDecode",
                                                    LongTextAfterRow(PlainTable(9000), 5000).Build()}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace enginetest
