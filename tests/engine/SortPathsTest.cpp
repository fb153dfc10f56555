// Every way the engine orders one column (integer keys by radix, keys that
// leave ties to the bytes, counting few values, giving up on counting,
// stored and reversed orders kept without arrays) gives exactly the order of
// a plain stable sort: nulls first ascending and last descending, equal
// values in stored order. Columns are large enough to pass the sampling
// and radix thresholds, and one table of the same rows is sorted again and
// again, so that buffers kept from an earlier order are reused.
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace enginetest {
namespace {

using CellText = std::optional<std::string>;

class Random {
 public:
  explicit Random(uint32_t seed) : State_(seed) {}
  uint32_t Below(uint32_t n) {
    State_ = State_ * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t((State_ >> 33) % n);
  }

 private:
  uint64_t State_;
};

std::string Digits(Random& r, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char('0' + r.Below(10));
  return s;
}

// A double-byte Big5 character (lead A4-F9, trail 40-7E or A1-FE; some
// trails are 0x5C, the backslash).
std::string Big5(Random& r) {
  uint8_t lead = uint8_t(0xA4 + r.Below(0xF9 - 0xA4 + 1));
  uint8_t trail = r.Below(2) ? uint8_t(0x40 + r.Below(0x3F)) : uint8_t(0xA1 + r.Below(0x5E));
  return {char(lead), char(trail)};
}

std::string TimeText(uint32_t second) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "2026/%02u/%02u %02u:%02u:%02u", 1 + second / 2419200 % 12, 1 + second / 86400 % 28,
                second / 3600 % 24, second / 60 % 60, second % 60);
  return buf;
}

constexpr uint32_t SortedRowCount = 6000;

struct TextColumn {
  const char* Name;
  std::function<CellText(Random&, uint32_t row)> Make;
};

const TextColumn TextColumns[] = {
    {"DistinctBarcodes", [](Random& r, uint32_t) -> CellText { return "471" + Digits(r, 10); }},
    {"FewProductNames",
     [](Random& r, uint32_t) -> CellText {
       static const char* names[] = {"\xA6\xB3\xBE\xF7", "\xA5\x5C\xAE\xD2", "tea", "Tea", "\xB3\\\\x", ""};
       return names[r.Below(6)];
     }},
    // Few values in any sample, too many in all: counting gives up half-way.
    {"FewValuesThenManyRareOnes",
     [](Random& r, uint32_t row) -> CellText {
       return row % 12 == 5 ? "rare" + std::to_string(row) : "common" + std::to_string(r.Below(8));
     }},
    {"TimesInOrder", [](Random&, uint32_t row) -> CellText { return TimeText(row * 47); }},
    {"TimesInOrderWithRepeats", [](Random&, uint32_t row) -> CellText { return TimeText(row / 3 * 47); }},
    {"TimesInReverse", [](Random&, uint32_t row) -> CellText { return TimeText((SortedRowCount - row) * 47); }},
    {"TimesShuffled", [](Random& r, uint32_t) -> CellText { return TimeText(r.Below(40000000)); }},
    {"TimesInOrderWithNulls",
     [](Random&, uint32_t row) -> CellText { return row % 50 == 7 ? CellText() : CellText(TimeText(row * 47)); }},
    {"Big5TextOfManyLengths",
     [](Random& r, uint32_t) -> CellText {
       std::string s;
       for (uint32_t i = r.Below(9); i > 0; --i) s += Big5(r);
       if (r.Below(4) == 0) s += "(" + Digits(r, 1) + ")";
       return s;
     }},
    {"NullsAmongShuffledValues",
     [](Random& r, uint32_t) -> CellText { return r.Below(10) == 0 ? CellText() : CellText(Digits(r, 6)); }},
    {"LetterCase",
     [](Random& r, uint32_t) -> CellText {
       std::string s;
       for (uint32_t i = 1 + r.Below(5); i > 0; --i) s += "aAbBzZ"[r.Below(6)];
       return s;
     }},
    // Values that are prefixes of others, empty values and NUL bytes: the
    // end of a value sorts below every byte, the NUL byte included.
    {"PrefixesAndNulBytes",
     [](Random& r, uint32_t) -> CellText {
       static const std::string parts[] = {"", std::string(1, '\0'), "a", "ab", std::string("a\0", 2), "b", "\xFF"};
       return parts[r.Below(7)] + parts[r.Below(7)] + std::to_string(r.Below(700));
     }},
    // Differences beyond the positions the keys look at: ties settled by bytes.
    {"LongSharedPrefix",
     [](Random& r, uint32_t) -> CellText { return std::string(70, 'k') + Digits(r, 1 + r.Below(3)); }},
    // Every byte value at every place: keys of 64 bits, beside the row.
    {"ArbitraryBytes",
     [](Random& r, uint32_t) -> CellText {
       std::string s;
       for (uint32_t i = r.Below(14); i > 0; --i) s += char(r.Below(256));
       return s;
     }},
    {"AllEqual", [](Random&, uint32_t) -> CellText { return "same"; }},
    {"AllNull", [](Random&, uint32_t) -> CellText { return CellText(); }},
};

void PrintTo(const TextColumn& c, std::ostream* os) { *os << c.Name; }

std::vector<CellText> MakeValues(const TextColumn& column) {
  Random r(77);
  std::vector<CellText> values;
  for (uint32_t row = 0; row < SortedRowCount; ++row) values.push_back(column.Make(r, row));
  return values;
}

// The reference: a stable sort of the rows, nulls first ascending.
template <typename T, typename Less>
std::vector<uint32_t> StableOrder(const std::vector<std::optional<T>>& values, bool descending, Less less) {
  std::vector<uint32_t> rows(values.size());
  for (uint32_t r = 0; r < rows.size(); ++r) rows[r] = r;
  std::stable_sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
    const auto &x = values[a], &y = values[b];
    if (!x || !y) return descending ? x.has_value() && !y : !x && y.has_value();
    return descending ? less(*y, *x) : less(*x, *y);
  });
  return rows;
}

std::vector<uint32_t> OrderInForce(const engine::Table& t) {
  std::vector<uint32_t> rows;
  for (int recNo = 1; recNo <= t.RecordCount(); ++recNo) rows.push_back(t.RowAt(recNo));
  return rows;
}

// Switches the order with `change`, from record `recNo` of the order in
// force, and checks that the same record stays current.
void ExpectSwitchKeepsTheRecord(engine::Table& t, uint32_t recNo, const std::function<void()>& change) {
  t.SetRecNo(int(recNo));
  uint32_t row = t.RowAt(t.RecNo());
  change();
  EXPECT_EQ(t.RowAt(t.RecNo()), row) << "from record " << recNo;
}

// Locate, exact and case-sensitive, lands on the first record of the order
// in force that holds the value of a sample row (duplicates and nulls
// around it); a key no record holds leaves the cursor where it was.
template <typename T>
void ExpectLocateFindsTheFirstInOrder(engine::Table& t, const std::vector<std::optional<T>>& values,
                                      const std::function<std::string(const T&)>& keyOf) {
  std::vector<uint32_t> inOrder = OrderInForce(t);
  TFormatSettings fs;
  for (uint32_t row : {0u, 17u, SortedRowCount / 2, SortedRowCount - 1}) {
    if (!values[row]) continue;
    uint32_t first = 0;
    while (values[inOrder[first]] != values[row]) ++first;
    EXPECT_TRUE(t.Locate(0, keyOf(*values[row]), 0, fs));
    EXPECT_EQ(t.RecNo(), int(first) + 1) << "the value of row " << row;
  }
  int before = t.RecNo();
  EXPECT_FALSE(t.Locate(0, keyOf(T()) + "99999999", 0, fs));
  EXPECT_EQ(t.RecNo(), before);
}

class TextSortPaths : public testing::TestWithParam<TextColumn> {};

TEST_P(TextSortPaths, AscendingAndDescendingEqualAStableSortOfTheBytes) {
  std::vector<CellText> values = MakeValues(GetParam());
  engine::PacketContents c = MakeContents({MakeField("KEY", FieldType::String, 80)});
  for (const CellText& v : values) {
    if (v) c.Store.At(0).AppendBytes(*v);
    else c.Store.At(0).AppendNull();
  }
  engine::Table t(std::move(c));
  auto bytesLess = [](const std::string& a, const std::string& b) { return a < b; };
  std::vector<uint32_t> ascending = StableOrder(values, false, bytesLess);
  std::vector<uint32_t> descending = StableOrder(values, true, bytesLess);
  std::function<std::string(const std::string&)> keyOf = [](const std::string& v) { return v; };
  for (uint32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first orders" : "orders again, with the buffers of the first");
    ExpectSwitchKeepsTheRecord(t, 1 + round * 2999, [&] { t.SetFieldOrder({0}); });
    EXPECT_EQ(OrderInForce(t), ascending);
    ExpectLocateFindsTheFirstInOrder(t, values, keyOf);
    std::string index = "iKEY" + std::to_string(round);
    ExpectSwitchKeepsTheRecord(t, SortedRowCount - round * 1234, [&] { t.SelectIndex(index, {0}, {0}); });
    EXPECT_EQ(OrderInForce(t), descending);
    ExpectLocateFindsTheFirstInOrder(t, values, keyOf);
    ExpectSwitchKeepsTheRecord(t, 1 + SortedRowCount / 3 + round, [&] { t.SetDefaultOrder(); });
    ExpectLocateFindsTheFirstInOrder(t, values, keyOf);
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, TextSortPaths, testing::ValuesIn(TextColumns),
                         [](const auto& info) { return std::string(info.param.Name); });

// Fixed-width kinds sort by value: signed and unsigned integers of every
// width, floats with -0 equal to +0, dates; in order, reversed and shuffled.
struct NumberColumn {
  const char* Name;
  FieldType Type;
  uint32_t Size;
  std::function<std::optional<double>(Random&, uint32_t row)> Make;
};

const NumberColumn NumberColumns[] = {
    {"ShortIntegers", FieldType::Int, 2,
     [](Random& r, uint32_t) -> std::optional<double> { return double(int(r.Below(65536)) - 32768); }},
    {"IntegersWithNulls", FieldType::Int, 4,
     [](Random& r, uint32_t) -> std::optional<double> {
       if (r.Below(8) == 0) return std::nullopt;
       return double(int(r.Below(2000)) - 1000);
     }},
    {"UnsignedBytes", FieldType::UInt, 1,
     [](Random& r, uint32_t) -> std::optional<double> { return double(r.Below(256)); }},
    {"FloatsWithSignedZeros", FieldType::Float, 8,
     [](Random& r, uint32_t) -> std::optional<double> {
       uint32_t k = r.Below(9);
       return k == 0 ? -0.0 : k == 1 ? 0.0 : (double(r.Below(100000)) - 50000) / 7;
     }},
    {"DatesInOrder", FieldType::Date, 4,
     [](Random&, uint32_t row) -> std::optional<double> { return double(739000 + row); }},
    {"DatesInReverse", FieldType::Date, 4,
     [](Random&, uint32_t row) -> std::optional<double> { return double(745000 - row); }},
    {"TimesWithRepeatsInOrder", FieldType::Time, 4,
     [](Random&, uint32_t row) -> std::optional<double> { return double(row / 4 * 1000); }},
};

void PrintTo(const NumberColumn& c, std::ostream* os) { *os << c.Name; }

class NumberSortPaths : public testing::TestWithParam<NumberColumn> {};

TEST_P(NumberSortPaths, AscendingAndDescendingEqualAStableSortOfTheValues) {
  const NumberColumn& column = GetParam();
  Random r(5);
  std::vector<std::optional<double>> values;
  engine::PacketContents c = MakeContents({MakeField("N", column.Type, column.Size)});
  for (uint32_t row = 0; row < SortedRowCount; ++row) {
    values.push_back(column.Make(r, row));
    if (!values.back()) c.Store.At(0).AppendNull();
    else if (column.Type == FieldType::Float) c.Store.At(0).AppendFloat(*values.back());
    else c.Store.At(0).AppendInt(int64_t(*values.back()));
  }
  engine::Table t(std::move(c));
  auto less = [](double a, double b) { return a < b; };  // -0 < +0 is false: one value
  // Integer keys are read as integers; other kinds' key texts are tested elsewhere.
  bool integers = column.Type == FieldType::Int || column.Type == FieldType::UInt;
  std::function<std::string(const double&)> keyOf = [](const double& v) { return std::to_string(int64_t(v)); };
  ExpectSwitchKeepsTheRecord(t, SortedRowCount / 2, [&] { t.SetFieldOrder({0}); });
  EXPECT_EQ(OrderInForce(t), StableOrder(values, false, less));
  if (integers) ExpectLocateFindsTheFirstInOrder(t, values, keyOf);
  ExpectSwitchKeepsTheRecord(t, 1, [&] { t.SelectIndex("iN", {0}, {0}); });
  EXPECT_EQ(OrderInForce(t), StableOrder(values, true, less));
  if (integers) ExpectLocateFindsTheFirstInOrder(t, values, keyOf);
}

INSTANTIATE_TEST_SUITE_P(Columns, NumberSortPaths, testing::ValuesIn(NumberColumns),
                         [](const auto& info) { return std::string(info.param.Name); });

// Orders kept as the stored order or its reverse serve the cursor and
// Locate as a permutation would.
TEST(StoredAndReversedOrders, KeepTheCurrentRecordAndLocateFromTheirFirstRecord) {
  engine::PacketContents c = MakeContents({MakeField("KEYINTIME", FieldType::String, 19)});
  for (uint32_t row = 0; row < SortedRowCount; ++row) c.Store.At(0).AppendBytes(TimeText(row * 47));
  engine::Table t(std::move(c));
  t.SetRecNo(101);  // row 100
  t.SelectIndex("iKEYINTIME", {0}, {0});
  EXPECT_EQ(t.RowAt(t.RecNo()), 100u);
  EXPECT_EQ(t.RecNo(), int(SortedRowCount) - 100);
  EXPECT_EQ(t.RowAt(1), SortedRowCount - 1);

  TFormatSettings fs;
  uint8_t options = engine::loCaseInsensitive | engine::loPartialKey;
  // Every record of the first day matches: descending, the last of them comes first.
  ASSERT_TRUE(t.Locate(0, "2026/01/01", options, fs));
  uint32_t lastOfDay = 86400 / 47;
  EXPECT_EQ(t.RowAt(t.RecNo()), lastOfDay);
  EXPECT_FALSE(t.Locate(0, "2025", options, fs));
  EXPECT_EQ(t.RowAt(t.RecNo()), lastOfDay);

  t.SetFieldOrder({0});
  EXPECT_EQ(t.RowAt(t.RecNo()), lastOfDay);
  ASSERT_TRUE(t.Locate(0, "2026/01/01", options, fs));
  EXPECT_EQ(t.RecNo(), 1);
}

// In a permutation order Locate marks the matches in storage order and takes
// the first marked record of the order; a change of order finds the
// current record's new place by searching the permutation.
TEST(PermutationOrders, LocateTheFirstMatchInOrderAndKeepTheCurrentRecord) {
  Random r(9);
  std::vector<std::string> values;
  engine::PacketContents c = MakeContents({MakeField("KEYINTIME", FieldType::String, 19)});
  for (uint32_t row = 0; row < SortedRowCount; ++row) {
    values.push_back(TimeText(r.Below(40000000)));
    c.Store.At(0).AppendBytes(values.back());
  }
  engine::Table t(std::move(c));
  t.SetRecNo(4321);
  uint32_t current = t.RowAt(t.RecNo());
  t.SelectIndex("iKEYINTIME", {0}, {0});
  EXPECT_EQ(t.RowAt(t.RecNo()), current);
  std::vector<uint32_t> inOrder = OrderInForce(t);

  TFormatSettings fs;
  uint8_t options = engine::loCaseInsensitive | engine::loPartialKey;
  // The first record of the order whose value begins with `key`, or -1.
  auto expected = [&](const std::string& key) {
    for (size_t p = 0; p < inOrder.size(); ++p)
      if (values[inOrder[p]].compare(0, key.size(), key) == 0) return int(p) + 1;
    return -1;
  };
  for (const std::string& key : std::vector<std::string>{"2026/03", "2026/01/2", values[17], values[inOrder.back()]}) {
    SCOPED_TRACE(key);
    ASSERT_NE(expected(key), -1);
    EXPECT_TRUE(t.Locate(0, key, options, fs));
    EXPECT_EQ(t.RecNo(), expected(key));
  }
  int before = t.RecNo();
  EXPECT_FALSE(t.Locate(0, "2027", options, fs));
  EXPECT_EQ(t.RecNo(), before);
}

}  // namespace
}  // namespace enginetest
