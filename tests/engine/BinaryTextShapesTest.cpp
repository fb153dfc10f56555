// The binary reader gives a text column its shape as it decodes the rows:
// few values in the first rows are numbered piece by piece and coded once
// every row is in, values of one length go at row * length. Whatever the
// first rows promised and the later ones broke, and on however many
// threads, the records read as the value by value reader reads them, to
// the null and the byte, sort alike, and keep reading alike once the
// loaded table compacts them.
#include <functional>
#include <optional>

#include "EngineTestSupport.h"
#include "PlainRowPackets.h"
#include "engine/BinaryPacketReader.h"
#include "engine/CompactColumns.h"
#include "engine/RowOrder.h"

namespace enginetest {
namespace {

using engine::ValueShape;

constexpr uint32_t Piece = 16384;  // rows one thread numbers with one table

struct TextCase {
  const char* Name;
  uint32_t Rows;
  std::function<std::optional<std::string>(uint32_t)> ValueOf;  // none: a null record
  ValueShape AsRead;
  uint8_t CodeWidth;  // Coded as read: bytes per code
  ValueShape Compacted;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.Name; }

// Code page 950 names, "許" and "功" with 0x5C as their second byte.
const char* const Operators[] = {"\xB3\x5C\xA5\x5C\xA6\xA8", "\xA4\xFD\xA4\x70\xA9\xFA", "OP01", "op02", ""};

std::string Digits(uint32_t n, size_t width) {
  std::string s = std::to_string(n);
  return std::string(width - s.size(), '0') + s;
}

std::vector<TextCase> TextCases() {
  return {
      {"FewBig5ValuesWithNullsTakeOneByteCodes", 40000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 7 == 3) return std::nullopt;
         return Operators[(r * 31) % 5];
       },
       ValueShape::Coded, 1, ValueShape::Coded},
      // Each piece of rows meets 150 values of its own: 1200 in all.
      {"PiecesOfFewValuesMakeTwoByteCodes", Piece * 8,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 101 == 0) return std::nullopt;
         return "item " + std::to_string(r / Piece * 150 + r % 150);
       },
       ValueShape::Coded, 2, ValueShape::Coded},
      {"NullsInTheFirstRowsOnly", 30000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r < 8192) return std::nullopt;
         return Operators[r % 4];
       },
       ValueShape::Coded, 1, ValueShape::Coded},
      // A piece after the first meets more values than its byte tells apart.
      {"ManyValuesOnlyInALaterPiece", 40000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r < 20000) return r % 9 == 0 ? std::nullopt : std::optional<std::string>(Operators[r % 5]);
         return "late " + std::to_string(r);
       },
       ValueShape::Spread, 0, ValueShape::Spread},
      {"OneByteValuesLeftToTheCompaction", 20000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 3 == 0) return std::nullopt;
         return r % 2 ? "Y" : "N";
       },
       ValueShape::Spread, 0, ValueShape::Uniform},
      {"EmptyValuesAndNullsKeepTheirDifference", 20000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 2) return std::nullopt;
         return std::string();
       },
       ValueShape::Spread, 0, ValueShape::Uniform},
      {"ValuesOfOneLengthGoUniformAsRead", 30000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 9 == 0) return std::nullopt;
         return "471" + Digits(r * 7, 9);
       },
       ValueShape::Uniform, 0, ValueShape::Uniform},
      // The first rows promise one length, a later row breaks it.
      {"AnotherLengthAfterTheFirstRows", 30000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 9 == 0) return std::nullopt;
         return r == 20001 ? "4710" + Digits(r, 9) : "471" + Digits(r, 9);
       },
       ValueShape::Spread, 0, ValueShape::Spread},
      // Too many in the first rows to be numbered, few enough to be coded.
      {"OneLengthOfHundredsOfValuesCodedOnceLoaded", 40000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 13 == 0) return std::nullopt;
         return "LOT-" + Digits((r * 7919) % 500, 4);
       },
       ValueShape::Uniform, 0, ValueShape::Coded},
  };
}

// A text field and a number, the text's value for row r as the case says;
// row `deleted`, if any, a deleted one.
std::string PacketOf(const TextCase& c, std::optional<uint32_t> deleted = std::nullopt) {
  BinaryFixture p;
  p.Descriptors = {Desc("NAME", TwString1), Desc("N", TwInt32)};
  for (uint32_t r = 0; r < c.Rows; ++r) {
    std::optional<std::string> v = c.ValueOf(r);
    uint8_t status = r == deleted ? engine::packet::StatusDeleted : 0;
    p.Rows.push_back(Status(status) + NullBits({v ? 0 : 1, 0}) + (v ? Short(*v) : "") + Le32(r));
  }
  return p.Build();
}

std::vector<uint32_t> OrderOf(const engine::PacketContents& c, bool descending) {
  engine::SortBuffers buffers;
  engine::Order order;
  engine::BuildOrder(c.Store, c.Fields, {{0, descending}}, buffers, order);
  std::vector<uint32_t> rows;
  for (uint32_t p = 0; p < c.Store.RowCount(); ++p) rows.push_back(order.RowAt(p));
  return rows;
}

class BinaryTextShapes : public testing::TestWithParam<TextCase> {};

TEST_P(BinaryTextShapes, ReadAsValueByValueInTheirShape) {
  const TextCase& c = GetParam();
  const std::string p = PacketOf(c);
  engine::PacketContents expected = engine::ReadBinaryPacket(p.data(), p.size(), engine::BinaryRows::ValueByValue);
  const std::string exact = Exact(expected);
  std::string oneThreadBytes;
  // One thread, threads on chunks as long as its pieces, the machine's
  // choice: pieces of one size, the same shapes and bytes. Chunks of one
  // word of null bits meet fewer values a piece, and may end in another
  // shape, but never read otherwise.
  struct Way {
    engine::RowThreads Threads;
    bool PiecesAsOnOneThread;
  };
  const Way ways[] = {{engine::RowThreads::One(), true},
                      {{3, Piece, 0}, true},
                      {{8, Piece, 0}, true},
                      {engine::RowThreads::Machine(), true},
                      {{4, 64, 0}, false}};
  for (const Way& way : ways) {
    const engine::RowThreads& threads = way.Threads;
    SCOPED_TRACE(std::to_string(threads.Threads) + " threads, chunks of " + std::to_string(threads.ChunkRows));
    engine::PacketContents read =
        engine::ReadBinaryPacket(p.data(), p.size(), engine::BinaryRows::PlainWherePossible, nullptr, threads);
    EXPECT_EQ(Exact(read), exact);
    for (bool descending : {false, true})
      EXPECT_EQ(OrderOf(read, descending), OrderOf(expected, descending)) << (descending ? "descending" : "ascending");
    if (way.PiecesAsOnOneThread) {
      const engine::Column& column = read.Store.At(0);
      EXPECT_EQ(column.Shape(), c.AsRead);
      if (c.AsRead == ValueShape::Coded) {
        EXPECT_EQ(column.CodeWidth(), c.CodeWidth);
      }
      if (oneThreadBytes.empty()) oneThreadBytes = ColumnBytes(read.Store);
      else EXPECT_EQ(ColumnBytes(read.Store), oneThreadBytes) << "stored otherwise than on one thread";
    }

    engine::CompactColumns(read.Store, threads.Threads);
    if (way.PiecesAsOnOneThread) {
      EXPECT_EQ(read.Store.At(0).Shape(), c.Compacted);
    }
    EXPECT_LE(read.Store.At(0).ValueBytes(), expected.Store.At(0).ValueBytes());
    EXPECT_EQ(Exact(read), exact) << "compacted";
  }
}

// A deleted row: the records are picked from the rows as shaped.
TEST_P(BinaryTextShapes, PickedAroundADeletedRowAsValueByValue) {
  const std::string p = PacketOf(GetParam(), 12345);
  const std::string exact = Exact(engine::ReadBinaryPacket(p.data(), p.size(), engine::BinaryRows::ValueByValue));
  for (const engine::RowThreads& threads : {engine::RowThreads::One(), engine::RowThreads::Machine()}) {
    engine::PacketContents read =
        engine::ReadBinaryPacket(p.data(), p.size(), engine::BinaryRows::PlainWherePossible, nullptr, threads);
    EXPECT_EQ(read.Store.RowCount(), GetParam().Rows - 1);
    EXPECT_EQ(Exact(read), exact) << threads.Threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, BinaryTextShapes, testing::ValuesIn(TextCases()),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace enginetest
