// The plain rows of a binary packet decoded in chunks on several threads
// must end up as the one-thread decode leaves them: every column's bytes,
// offsets, arena and null bits, the statuses, the rows left to the general
// reader and the message of a refused packet. Threads and chunks are forced
// small here so that small packets cross many chunk borders.
#include "EngineTestSupport.h"
#include "PlainRowPackets.h"
#include "engine/BinaryPacketReader.h"

namespace enginetest {
namespace {

constexpr uint32_t ParallelRowCount = 600;           // ten chunks of 64 rows
constexpr uint32_t PastTheSample = 9000;  // text columns reserved after the sample

// The packet as read (with the rows taken the plain way), or the message
// it is refused with.
std::string ReadWith(const std::string& p, const engine::RowThreads& threads) {
  uint32_t plainRows = 0;
  try {
    engine::PacketContents c =
        engine::ReadBinaryPacket(p.data(), p.size(), engine::BinaryRows::PlainWherePossible, &plainRows, threads);
    return "plain rows " + std::to_string(plainRows) + "\n" + Exact(c) + ColumnBytes(c.Store);
  } catch (const EDBClient& e) {
    return "refused: " + std::string(e.Message());
  }
}

// Fields of the widths and kinds the plain table leaves out: whole numbers
// of one and eight bytes, unsigned ones, booleans of one and four bytes,
// text with a two-byte length. Field k of row i is null where
// (i * 5 + k) % 7 == 0.
BinaryFixture EveryWidth(uint32_t rows) {
  BinaryFixture p;
  p.Descriptors = {Desc("I8", MakeTypeWord(1, 1)),  Desc("I64", MakeTypeWord(1, 8)),
                   Desc("U8", MakeTypeWord(2, 1)),  Desc("U16", MakeTypeWord(2, 2)),
                   Desc("U32", MakeTypeWord(2, 4)), Desc("B1", MakeTypeWord(3, 1)),
                   Desc("B4", TwBool4),             Desc("S2", 0x00490002)};
  for (uint32_t i = 0; i < rows; ++i) {
    auto null = [&](int k) { return (i * 5 + uint32_t(k)) % 7 == 0; };
    std::vector<int> marks;
    for (int k = 0; k < 8; ++k) marks.push_back(null(k) ? 1 : 0);
    std::string row = Status(0) + NullBits(marks);
    std::string text(i % 300, char('A' + i % 26));
    if (!null(0)) row += char(i * 37);
    if (!null(1)) row += Le64(uint64_t(i) * 0x9E3779B97F4A7C15ull);
    if (!null(2)) row += char(255 - i % 256);
    if (!null(3)) row += Le16(65535 - i);
    if (!null(4)) row += Le32(0xFFFFFFFFu - i);
    if (!null(5)) row += char(i % 2);
    if (!null(6)) row += Le32(i % 3 == 0 ? 0 : 0x01000000);
    if (!null(7)) row += Le16(uint32_t(text.size())) + text;
    p.Rows.push_back(row);
  }
  return p;
}

// Unchanged cells in rows `rows`, each with the row before as its original.
BinaryFixture WithUnchangedCells(BinaryFixture p, const std::vector<uint32_t>& rows) {
  std::string log;
  for (uint32_t i : rows) {
    p.Rows[i - 1][0] = char(1);
    std::vector<int> marks(10, 0);
    marks[1] = 2;
    p.Rows[i] = Status(8) + NullBits(marks) + char(1) + "x" + Le16(7) + Le32(730120) + Le32(0) +
                F64(730120.0 * 86400000.0) + Le16(1) + F64(1.5) + Le32(1) + "b" + "fixed!";
    log += Le32(i + 1) + Le32(i) + Le32(8);
  }
  p.DatasetParams = {Param("CHANGE_LOG", MakeTypeWord(2, 4, engine::packet::FlagArray),
                           Le32(uint32_t(rows.size() * 3)) + log)};
  return p;
}

// Rows with an original but every cell present: taken plainly, alone.
BinaryFixture WithPresentOriginals(BinaryFixture p, const std::vector<uint32_t>& rows) {
  std::string log;
  for (uint32_t i : rows) {
    p.Rows[i - 1][0] = char(1);
    p.Rows[i][0] = char(8);
    log += Le32(i + 1) + Le32(i) + Le32(8);
  }
  p.DatasetParams = {Param("CHANGE_LOG", MakeTypeWord(2, 4, engine::packet::FlagArray),
                           Le32(uint32_t(rows.size() * 3)) + log)};
  return p;
}

// Text far longer after the sample than in it: the arena outgrows the room
// reserved from the sample's average.
BinaryFixture WithLongTextAfterTheSample(BinaryFixture p) {
  for (uint32_t i = 5000; i < p.Rows.size(); ++i) {
    std::vector<int> marks(10, 0);
    std::string text(200 + i % 50, char('a' + i % 26));
    p.Rows[i] = Status(0) + NullBits(marks) + char(text.size()) + text + Le32(i) + Le16(1) + Le32(730120) +
                Le32(0) + F64(730120.0 * 86400000.0) + Le16(1) + F64(i * 0.5) + Le32(2) + "bb" + "fixed!";
  }
  return p;
}

std::string LeftOutBlob() {
  return AllPresent() + char(0) + Le32(1) + Le16(1) + Le32(730120) + Le32(0) + F64(730120.0 * 86400000.0) + Le16(0) +
         F64(0) + Le32(engine::packet::BlobNotIncluded) + "fixed!";
}
std::string ImpossibleDate() { return AllPresent() + char(0) + Le32(1) + Le16(1) + Le32(0xFFFFFFF0u); }

struct ParallelCase {
  const char* Name;
  std::string Packet;
  int64_t PlainRows;  // -1: refused
};

std::vector<ParallelCase> ParallelCases() {
  std::string truncated = PlainTable(ParallelRowCount).Build();
  truncated.resize(truncated.size() - PlainRow(ParallelRowCount - 1).size() / 2);
  return {
      {"NoRows", PlainTable(0).Build(), 0},
      {"FewerRowsThanAChunk", PlainTable(30).Build(), 30},
      {"EveryPlainKind", PlainTable(ParallelRowCount).Build(), ParallelRowCount},
      {"EveryWidth", EveryWidth(ParallelRowCount).Build(), ParallelRowCount},
      {"PastTheSample", PlainTable(PastTheSample).Build(), PastTheSample},
      {"ArenaOutgrowsItsRoom", WithLongTextAfterTheSample(PlainTable(PastTheSample)).Build(), PastTheSample},
      // Handed over inside a chunk, at a chunk's last row and at its first.
      {"UnchangedCellsAtChunkBorders", WithUnchangedCells(PlainTable(ParallelRowCount), {70, 127, 192, 450}).Build(), ParallelRowCount - 4},
      {"OriginalsWithEveryCellPresent", WithPresentOriginals(PlainTable(ParallelRowCount), {64, 65, 300, 599}).Build(), ParallelRowCount},
      {"UnchangedCellsWithoutOriginal",
       WithRow(WithRow(PlainTable(PastTheSample), 128, PostedEmpty()), 4100, PostedWithOneValue()).Build(),
       PastTheSample},
      // Where the split stops for the row's length; the rows after go on.
      {"BlobsLeftOut", WithRow(WithRow(PlainTable(ParallelRowCount), 64, LeftOutBlob()), 130, LeftOutBlob()).Build(), ParallelRowCount - 2},
      {"ImpossibleDateInALaterChunk", WithRow(PlainTable(ParallelRowCount), 333, ImpossibleDate()).Build(), -1},
      {"ImpossibleDateAtAChunksFirstRow", WithRow(PlainTable(ParallelRowCount), 256, ImpossibleDate()).Build(), -1},
      {"ImpossibleDateAfterABlobLeftOut",
       WithRow(WithRow(PlainTable(ParallelRowCount), 100, LeftOutBlob()), 400, ImpossibleDate()).Build(), -1},
      {"EndsInsideTheLastRow", truncated, -1},
  };
}

// Many threads with chunks of one word of null bits; stretches between
// rows with an original shorter than 100 rows on the calling thread.
const engine::RowThreads Forced[] = {{8, 64, 0}, {3, 128, 0}, {5, 64, 100}};

class BinaryParallelRows : public testing::TestWithParam<ParallelCase> {};

TEST_P(BinaryParallelRows, ReadAsOnOneThread) {
  const std::string& p = GetParam().Packet;
  std::string oneThread = ReadWith(p, engine::RowThreads::One());
  if (GetParam().PlainRows < 0) EXPECT_EQ(oneThread.rfind("refused: ", 0), 0u) << oneThread.substr(0, 200);
  else EXPECT_EQ(oneThread.rfind("plain rows " + std::to_string(GetParam().PlainRows) + "\n", 0), 0u)
      << oneThread.substr(0, 200);
  for (const engine::RowThreads& threads : Forced)
    EXPECT_EQ(ReadWith(p, threads), oneThread) << threads.Threads << " threads, chunks of " << threads.ChunkRows;
}

INSTANTIATE_TEST_SUITE_P(Cases, BinaryParallelRows, testing::ValuesIn(ParallelCases()),
                         [](const testing::TestParamInfo<ParallelCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace enginetest
