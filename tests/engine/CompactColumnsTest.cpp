// A loaded table compacts its text columns: each takes the shape that
// holds it in least memory, and whatever the shape its values, nulls,
// orders and Locate's matches are those of the column as read.
#include "engine/CompactColumns.h"

#include <functional>
#include <optional>

#include "EngineTestSupport.h"
#include "engine/Locator.h"
#include "engine/RowOrder.h"

namespace enginetest {
namespace {

using engine::ValueShape;

// Rows and ValueOf define the column, the other members what the compaction must make of it.
// ValueOf depends on the row number alone, so calling it again builds the same column, which the
// test needs for its reference and for each thread count.
struct ShapeCase {
  const char* Name;
  uint32_t Rows;
  std::function<std::optional<std::string>(uint32_t)> ValueOf;  // none: a null record
  ValueShape Shape;
  uint8_t CodeWidth;  // Coded: bytes per code
  std::vector<std::string> Keys;  // Locate keys tried
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.Name; }

// Code page 950 names, "許" and "功" with 0x5C as their second byte.
const char* const OperatorNames[] = {"\xB3\x5C\xA5\x5C\xA6\xA8", "\xA4\xFD\xA4\x70\xA9\xFA", "OP01", "op02", ""};

std::vector<ShapeCase> ShapeCases() {
  return {
      {"FewBig5ValuesWithNullsTakeOneByteCodes", 5000,
       [](uint32_t r) -> std::optional<std::string> {
         // 31 leaves 1 when divided by 5, so the rows run through the five names in turn: row 1
         // takes the second, row 4 the empty one, row 3 would take the fourth but is null. The
         // empty value and the null must stay apart.
         if (r % 7 == 3) return std::nullopt;
         return OperatorNames[(r * 31) % 5];
       },
       ValueShape::Coded, 1, {"OP", "op0", "\xB3\x5C", "\xA4\xFD\xA4\x70\xA9\xFA", "", "x"}},
      {"HundredsOfValuesTakeTwoByteCodes", 40000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 101 == 0) return std::nullopt;
         // 7919 and 300 share no factor, so all 300 products occur: row 1 gives product 119, row 2
         // product 238. That is more than the 256 values one byte can number. Product 300 does not
         // occur, so that key has to miss.
         return "product " + std::to_string((r * 7919) % 300);
       },
       ValueShape::Coded, 2, {"product 29", "PRODUCT 299", "product 3", "product 300"}},
      // Numbered in pieces of 262144 records, each its own first-seen
      // order of the values: the second piece meets them the other way round.
      {"CodesOfEveryPieceOfRowsAreTheColumns", 262144 * 2 + 5000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 97 == 5) return std::nullopt;
         uint32_t v = (r * 7919) % 300;
         // Where v is 119 the first piece holds item 119 and the second item 180. A code kept in
         // its piece's numbering instead of the column's would read back as another value.
         return "item " + std::to_string(r / 262144 == 1 ? 299 - v : v);
       },
       ValueShape::Coded, 2, {"item 29", "ITEM 299", "item 3", "item 300"}},
      // Values of one prefix and suffix that differ only between them, in
      // bytes no first-and-last-eight key sees, of two lengths past 32.
      {"ValuesDifferingOnlyInTheMiddleTakeTheirOwnCodes", 30000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 11 == 0) return std::nullopt;
         std::string middle = std::to_string(100000 + (r * 7919) % 3000);
         // The middle is odd just when r is, as 7919 is odd and 3000 even, so each of the 3000
         // middles has one suffix. 100001 comes with the long one, hence the key
         // PRODUCT-100001-SUFFIX00 matches no record in either column.
         return "PRODUCT-" + middle + (r % 2 ? "-0123456789ABCDEFGHIJ-SUFFIX00" : "-SUFFIX00");
       },
       ValueShape::Coded, 2, {"PRODUCT-100001-SUFFIX00", "PRODUCT-102999", "PRODUCT-1", "product-100000"}},
      {"ValuesOfOneLengthLoseTheirOffsets", 30000,
       [](uint32_t r) -> std::optional<std::string> { return "471" + std::to_string(100000000 + r * 7); },
       ValueShape::Uniform, 0, {"4711000000", "471100209993", "471100209994", "47"}},
      {"OneLengthWithNullsHoldZerosForThem", 30000,
       [](uint32_t r) -> std::optional<std::string> {
         if (r % 5 == 0) return std::nullopt;
         // Seven characters in every row, as 100000 + r stays below 130000. Row 0 is null, so the
         // key L100000 has no record to find, and the key of seven zero bytes would show a search
         // that took a null's filler for a value.
         return "L" + std::to_string(100000 + r);
       },
       ValueShape::Uniform, 0, {"L1000", "L100001", "L100000", std::string(7, '\0')}},
      {"EmptyValuesAndNullsKeepTheirDifference", 3000,
       [](uint32_t r) -> std::optional<std::string> {
         // Neither a null nor an empty value has bytes, so the null bits alone tell the odd rows
         // from the even ones.
         if (r % 2) return std::nullopt;
         return std::string();
       },
       ValueShape::Uniform, 0, {"", "a"}},
      // The sample (every twentieth record) sees three values; the records
      // between are all different.
      {"DistinctValuesThatTurnOutToBeManyStayAsRead", 16384 * 20,
       [](uint32_t r) -> std::optional<std::string> {
         // Of the 327680 records 16384 hold the three repeated values and 311296 a value of their
         // own, so a choice made on the sample has to be given up once the other records are met.
         if (r % 20 == 0) return "few " + std::to_string(r % 3);
         return "many " + std::to_string(r);
       },
       ValueShape::Spread, 0, {"few 1", "many 327679", "many 32767", "many 5"}},
      {"ManyValuesOfManyLengthsStayAsRead", 20000,
       [](uint32_t r) -> std::optional<std::string> { return std::string(r % 37, 'a') + std::to_string(r); },
       ValueShape::Spread, 0, {"aaa3", "aaaa", "19999"}},
  };
}

engine::RecordStore ShapeStoreOf(const ShapeCase& c, const std::vector<FieldDesc>& fields) {
  engine::RecordStore store(fields);
  for (uint32_t r = 0; r < c.Rows; ++r) {
    std::optional<std::string> v = c.ValueOf(r);
    if (v) store.At(0).AppendBytes(*v);
    else store.At(0).AppendNull();
  }
  return store;
}

class CompactedColumn : public testing::TestWithParam<ShapeCase> {};

TEST_P(CompactedColumn, TakesItsSmallestShapeAndReadsBackAsRead) {
  const ShapeCase& c = GetParam();
  std::vector<FieldDesc> fields = {MakeField("NAME", FieldType::String, 40)};
  // The reference stays uncompacted. CompactColumns changes the store it is given, so each thread
  // count below starts from a newly built one.
  engine::RecordStore read = ShapeStoreOf(c, fields);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(threads) + " thread(s)");
    engine::RecordStore compacted = ShapeStoreOf(c, fields);
    engine::CompactColumns(compacted, threads);
    const engine::Column& column = compacted.At(0);
    EXPECT_EQ(column.Shape(), c.Shape);
    if (c.Shape == ValueShape::Coded) {
      EXPECT_EQ(column.CodeWidth(), c.CodeWidth);
    }
    EXPECT_LE(column.ValueBytes(), read.At(0).ValueBytes());
    EXPECT_EQ(column.NullCount(), read.At(0).NullCount());
    // Differences are counted and checked once, as the largest case has 529288 records and a
    // broken shape could fail on each.
    uint32_t differ = 0;
    for (uint32_t r = 0; r < c.Rows; ++r)
      differ += column.IsNull(r) != read.At(0).IsNull(r) || column.Bytes(r) != read.At(0).Bytes(r);
    EXPECT_EQ(differ, 0u) << "records read back otherwise";

    for (bool descending : {false, true}) {
      engine::SortBuffers buffers;
      engine::Order expected, got;
      engine::BuildOrder(read, fields, {{0, descending}}, buffers, expected);
      engine::BuildOrder(compacted, fields, {{0, descending}}, buffers, got);
      EXPECT_EQ(got.Kind, expected.Kind);
      uint32_t misplaced = 0;
      // Rows are compared, not values, so records of equal value must also stand in the same
      // sequence in both orders.
      for (uint32_t p = 0; p < c.Rows; ++p) misplaced += got.RowAt(p) != expected.RowAt(p);
      EXPECT_EQ(misplaced, 0u) << (descending ? "descending" : "ascending");

      for (const std::string& key : c.Keys)
        for (uint8_t options : {0, int(engine::loPartialKey), int(engine::loCaseInsensitive | engine::loPartialKey)}) {
          engine::LargeArray<uint64_t> marks;
          // Each store is searched through its own order, and the matches must be the same for the
          // whole key, for a prefix, and for a prefix with letter case ignored.
          EXPECT_EQ(engine::FindFirstMatch(compacted, fields[0], 0, key, options, {}, &got, marks),
                    engine::FindFirstMatch(read, fields[0], 0, key, options, {}, &expected, marks))
              << "key \"" << key << "\", options " << int(options);
        }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, CompactedColumn, testing::ValuesIn(ShapeCases()),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace enginetest
