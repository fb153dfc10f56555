// The binary reader writes the rows of a table of plain fields straight into
// the columns and leaves each row it cannot take that way to the value by
// value reader. Both ways must read every packet alike, to the null bit and
// the byte, and refuse the same packets with the same message; the plain way
// must take every row it can, also after handing one over. Compacted, as a
// loaded table holds them, the columns still read alike.
#include "EngineTestSupport.h"
#include "PlainRowPackets.h"
#include "engine/BinaryPacketReader.h"
#include "engine/CompactColumns.h"

namespace enginetest {
namespace {

constexpr uint32_t PlainRowCount = 9000;  // past the sample after which text columns are reserved

struct PlainRowsCase {
  const char* Name;
  std::string Packet;
  int64_t PlainRows;  // -1: refused
};

std::vector<PlainRowsCase> Cases() {
  std::string truncated = PlainTable(200).Build();
  truncated.resize(truncated.size() - PlainRow(199).size() - PlainRow(198).size() / 2);
  BinaryFixture notPlain = PlainTable(300);
  notPlain.Descriptors[0] = Desc("S", TwWide2);
  for (uint32_t i = 0; i < 300; ++i) {
    std::string row = PlainRow(i);
    if ((i * 7) % 11 != 0) {
      size_t length = uint8_t(row[4]);
      row.replace(4, 1 + length, Le16(2) + std::string("a\0", 2));
    }
    notPlain.Rows[i] = row;
  }
  return {
      {"PlainThroughout", PlainTable(PlainRowCount).Build(), PlainRowCount},
      {"FewerRowsThanTheSample", PlainTable(100).Build(), 100},
      {"NoRows", PlainTable(0).Build(), 0},
      // Handed over inside a word of null bits, at its last bit and at the
      // sample's end; the rows after each are taken plainly again.
      {"UnchangedCellMidWord", WithUnchangedCell(PlainTable(PlainRowCount), 70).Build(), PlainRowCount - 1},
      {"UnchangedCellAtAWordsLastBit", WithUnchangedCell(PlainTable(PlainRowCount), 127).Build(), PlainRowCount - 1},
      {"UnchangedCellAtTheSamplesEnd", WithUnchangedCell(PlainTable(PlainRowCount), 4096).Build(), PlainRowCount - 1},
      // Unchanged cells of rows without an original are nulls, taken plainly.
      {"UnchangedCellsWithoutOriginal",
       WithRow(WithRow(PlainTable(PlainRowCount), 70, PostedEmpty()), 4096, PostedWithOneValue()).Build(), PlainRowCount},
      {"ObjectFieldReadValueByValue", WithObjectField(PlainTable(300)).Build(), 0},
      {"BlobLeftOut",
       WithRow(PlainTable(PlainRowCount), 64,
               AllPresent() + char(0) + Le32(1) + Le16(1) + Le32(730120) + Le32(0) + F64(730120.0 * 86400000.0) +
                   Le16(0) + F64(0) + Le32(engine::packet::BlobNotIncluded) + "fixed!")
           .Build(),
       PlainRowCount - 1},
      {"ImpossibleDate",
       WithRow(PlainTable(PlainRowCount), 5000, AllPresent() + char(0) + Le32(1) + Le16(1) + Le32(0xFFFFFFF0u)).Build(), -1},
      {"ImpossibleTimeInTheSample",
       WithRow(PlainTable(PlainRowCount), 63, AllPresent() + char(0) + Le32(1) + Le16(1) + Le32(730120) + Le32(86400000))
           .Build(),
       -1},
      {"ImpossibleDateTime",
       WithRow(PlainTable(PlainRowCount), 64,
               AllPresent() + char(0) + Le32(1) + Le16(1) + Le32(730120) + Le32(0) + F64(-1e300))
           .Build(),
       -1},
      {"EndsInsideARow", truncated, -1},
      {"TextLongerThanThePacket",
       WithRow(PlainTable(200), 199, AllPresent() + char(0) + Le32(1) + Le16(1) + Le32(730120) + Le32(0) +
                                         F64(730120.0 * 86400000.0) + Le16(0) + F64(0) + Le32(1000) + "abc")
           .Build(),
       -1},
      {"NotPlainFieldReadValueByValue", notPlain.Build(), 0},
  };
}

class BinaryPlainRows : public testing::TestWithParam<PlainRowsCase> {};

TEST_P(BinaryPlainRows, ReadAsValueByValueAndTakeEveryRowTheyCan) {
  const std::string& p = GetParam().Packet;
  std::string expected, refused;
  try {
    expected = Exact(engine::ReadBinaryPacket(p.data(), p.size(), engine::BinaryRows::ValueByValue));
  } catch (const EDBClient& e) {
    refused = e.Message();
  }
  uint32_t plainRows = 0;
  try {
    std::string plain = Exact(engine::ReadBinaryPacket(p.data(), p.size(), engine::BinaryRows::PlainWherePossible,
                                                       &plainRows));
    EXPECT_EQ(refused, "") << "value by value refused what the plain way read";
    EXPECT_EQ(plain, expected);
    EXPECT_EQ(int64_t(plainRows), GetParam().PlainRows);
    // Compacted as a loaded table holds them, the records read the same.
    engine::PacketContents compacted = engine::ReadBinaryPacket(p.data(), p.size());
    engine::CompactColumns(compacted.Store, 4);
    EXPECT_EQ(Exact(compacted), expected);
  } catch (const EDBClient& e) {
    EXPECT_EQ(e.Message(), refused);
    EXPECT_EQ(GetParam().PlainRows, -1) << e.Message();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BinaryPlainRows, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PlainRowsCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace enginetest
