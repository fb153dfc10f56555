// The cursor and the orders: ascending field lists sorted anew, named
// indexes built at first use and kept, stable placement of equal keys and
// nulls, and the current record kept through every change of order.
#include <optional>

#include "EngineTestSupport.h"

namespace enginetest {
namespace {

// The values of field 0 in the order in force, "null" for nulls.
std::vector<std::string> Column0(const engine::ITable& t, int field = 0) {
  std::vector<std::string> out;
  // Record numbers run from 1 in the order in force, and RowAt turns each into a stored row
  // counted from 0. Prefixing the value with that row, as in "5:a", tells equal values apart.
  for (int r = 1; r <= t.RecordCount(); ++r) {
    engine::Value v = t.GetValue(t.RowAt(r), field);
    out.push_back(v.IsNull ? "null" : std::to_string(t.RowAt(r)) + ":" + std::string(v.Bytes));
  }
  return out;
}

using Rows = std::vector<std::string>;

// The six values are stored as rows 0 to 5. Byte order puts "A" and "B" (0x41, 0x42) before "a"
// and "b" (0x61, 0x62), and the two "a" rows stay 2 before 5.
TEST(Order, AscendingFieldOrderIsCaseSignificantWithNullsFirstAndEqualKeysInStoredOrder) {
  auto t = TextTable({"b", "B", "a", "A", nullptr, "a"});
  t->SetFieldOrder({0});
  EXPECT_EQ(Column0(*t), (Rows{"null", "3:A", "1:B", "2:a", "5:a", "0:b"}));
  t->SetDefaultOrder();
  EXPECT_EQ(Column0(*t), (Rows{"0:b", "1:B", "2:a", "3:A", "null", "5:a"}));
}

TEST(Order, DescendingIndexPutsNullsLastAndKeepsEqualKeysInStoredOrder) {
  auto t = TextTable({"b", "B", "a", "A", nullptr, "a"});
  // The second list names which of the key fields descend. Rows 2 and 5, both "a", keep their
  // stored sequence, so a descending order is not the ascending one read backwards.
  t->SelectIndex("iNAME", {0}, {0});
  EXPECT_EQ(Column0(*t), (Rows{"0:b", "2:a", "5:a", "1:B", "3:A", "null"}));
}

TEST(Order, NamedIndexIsBuiltOnceAndReusedUnderItsNameInAnyCase) {
  engine::PacketContents c = MakeContents({MakeField("NAME", FieldType::String, 5), MakeField("N", FieldType::Int, 4)});
  for (auto [name, n] : {std::pair{"x", 3}, {"z", 1}, {"y", 2}}) {
    c.Store.At(0).AppendBytes(name);
    c.Store.At(1).AppendInt(n);
  }
  engine::Table t(std::move(c));
  // Asking for an index does not create it: HasIndex is false until SelectIndex has run, and
  // afterwards finds the name whatever its case.
  EXPECT_FALSE(t.HasIndex("iNAME"));
  t.SelectIndex("iNAME", {0}, {0});
  EXPECT_TRUE(t.HasIndex("INAME"));
  t.SetFieldOrder({1});
  // Same name, another definition: the index already built is used unchanged.
  t.SelectIndex("iname", {1}, {});
  EXPECT_EQ(Column0(t), (Rows{"1:z", "2:y", "0:x"}));
}

TEST(Order, ChangingTheOrderKeepsTheCurrentRecord) {
  auto t = TextTable({"d", "a", "c", "b"});
  t->SetRecNo(3);  // "c"
  engine::ITable::RowId current = t->RowAt(t->RecNo());
  t->SetFieldOrder({0});
  // Sorted upwards the values are a, b, c, d, so "c" happens to stay third. The record number
  // alone would not show that the cursor followed its record, hence the check of the stored row as
  // well.
  EXPECT_EQ(t->RecNo(), 3);
  EXPECT_EQ(t->RowAt(t->RecNo()), current);
  t->SelectIndex("iNAME", {0}, {0});
  // Downwards the values are d, c, b, a: the record stays current while its number changes from 3
  // to 2.
  EXPECT_EQ(t->RecNo(), 2);
  EXPECT_EQ(t->RowAt(t->RecNo()), current);
  t->SetFieldOrder({0});  // replacing the field order in force
  EXPECT_EQ(t->RowAt(t->RecNo()), current);
  t->SetDefaultOrder();
  EXPECT_EQ(t->RecNo(), 3);
}

// Enough distinct values that the general sort runs rather than the count
// of distinct values: long shared prefixes, duplicates, embedded NULs,
// double-byte text and nulls, checked against a plain stable sort.
TEST(Order, ManyDistinctTextValuesSortAsAStableSortOfTheirBytes) {
  engine::PacketContents c = MakeContents({MakeField("KEY", FieldType::String, 40)});
  std::vector<std::optional<std::string>> values;
  uint32_t seed = 12345;
  // A fixed seed and unsigned arithmetic that wraps give the same 3000 values on every run. The
  // caller drops the low eight bits, which repeat after short periods in a generator of this kind.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < 3000; ++i) {
    uint32_t r = next() >> 8;
    // The first test that holds decides the kind of value: null, then one of at most 40 repeated
    // texts, then text with a NUL after the ten shared characters. The explicit length 11 is what
    // keeps that NUL in the string.
    if (r % 97 == 0) values.push_back(std::nullopt);
    else if (r % 5 == 0) values.push_back("2026/12/15 " + std::to_string(r % 40));  // duplicates
    else if (r % 7 == 0) values.push_back(std::string("2026/12/15\0", 11) + char(r % 256));
    else values.push_back("2026/12/15 \xA4" + std::string(1, char(0x40 + r % 60)) + std::to_string(r));
  }
  for (const auto& v : values) {
    if (v) c.Store.At(0).AppendBytes(*v);
    else c.Store.At(0).AppendNull();
  }
  engine::Table t(std::move(c));
  std::vector<uint32_t> rows(values.size());
  for (uint32_t r = 0; r < rows.size(); ++r) rows[r] = r;
  for (bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "descending" : "ascending");
    std::vector<uint32_t> expected = rows;
    // Descending swaps the operands instead of negating the result, so equal keys, two nulls among
    // them, compare false both ways and keep their stored order. std::string compares bytes as
    // unsigned, which puts 0xA4 after all ASCII characters.
    std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
      if (!values[a] || !values[b]) return descending ? values[a].has_value() && !values[b] : !values[a] && values[b];
      return descending ? *values[b] < *values[a] : *values[a] < *values[b];
    });
    if (descending) t.SelectIndex("iKEY", {0}, {0});
    else t.SetFieldOrder({0});
    std::vector<uint32_t> got;
    for (int r = 1; r <= t.RecordCount(); ++r) got.push_back(t.RowAt(r));
    EXPECT_EQ(got, expected);
  }
}

TEST(Order, NumbersDatesAndFloatsSortByValue) {
  engine::PacketContents c = MakeContents({MakeField("I", FieldType::Int, 2), MakeField("F", FieldType::Float, 8),
                                           MakeField("U", FieldType::UInt, 8), MakeField("B", FieldType::BCD, 10)});
  std::vector<std::tuple<int, double, uint64_t, const char*>> rows = {
      {5, 2.5, 1, "10.5"}, {-3, -0.0, ~uint64_t(0), "-2"}, {0, 0.0, 0, "9.75"}, {-30000, -1e300, 5, "-10"}};
  for (auto [i, f, u, b] : rows) {
    c.Store.At(0).AppendInt(i);
    c.Store.At(1).AppendFloat(f);
    // The largest unsigned value is stored with the bits of -1. The UInt order must compare it as
    // unsigned, or row 1 would come first instead of last.
    c.Store.At(2).AppendInt(int64_t(u));
    c.Store.At(3).AppendBytes(b);
  }
  engine::Table t(std::move(c));
  auto order = [&](int field) {
    t.SetFieldOrder({field});
    std::vector<engine::ITable::RowId> out;
    for (int r = 1; r <= t.RecordCount(); ++r) out.push_back(t.RowAt(r));
    return out;
  };
  using Ids = std::vector<engine::ITable::RowId>;
  EXPECT_EQ(order(0), (Ids{3, 1, 2, 0}));
  EXPECT_EQ(order(1), (Ids{3, 1, 2, 0}));  // -0 and +0 are equal: stored order
  EXPECT_EQ(order(2), (Ids{2, 0, 3, 1}));
  // By value -10, -2, 9.75, 10.5 gives rows 3, 1, 2, 0. Compared as text, "10.5" would come before
  // "9.75" and rows 0 and 2 would change places.
  EXPECT_EQ(order(3), (Ids{3, 1, 2, 0}));
}

TEST(Order, SeveralFieldsWithDescendingOnes) {
  engine::PacketContents c = MakeContents({MakeField("G", FieldType::String, 5), MakeField("N", FieldType::Int, 4)});
  for (auto [g, n] : {std::pair{"b", 1}, {"a", 1}, {"b", 2}, {"a", 2}}) {
    c.Store.At(0).AppendBytes(g);
    c.Store.At(1).AppendInt(n);
  }
  engine::Table t(std::move(c));
  // G decides first, ascending, and N orders the records within a group, descending: a2, a1, b2,
  // b1, which are rows 3, 1, 2, 0.
  t.SelectIndex("BYGROUP", {0, 1}, {1});
  EXPECT_EQ(Column0(t), (Rows{"3:a", "1:a", "2:b", "0:b"}));
}

TEST(Order, PacketIndexesAreSelectedByName) {
  engine::PacketContents c = MakeContents({MakeField("NAME", FieldType::String, 5)});
  for (const char* v : {"b", "c", "a"}) c.Store.At(0).AppendBytes(v);
  c.Indexes = {{"PRIMARY_KEY", {0}, {0}}};
  engine::Table t(std::move(c));
  // Empty field lists are enough here because the packet already defines an index of this name,
  // descending on field 0.
  t.SelectIndex("PRIMARY_KEY", {}, {});
  EXPECT_EQ(Column0(t), (Rows{"1:c", "0:b", "2:a"}));
}

TEST(Order, Errors) {
  engine::Table t(MakeContents({MakeField("NOTE", FieldType::Memo, 0, "Text")}));
  // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
  // exception and its type.
  EXPECT_THROW(
      {
        try {
          t.SetFieldOrder({0});
        } catch (const EDBClient& e) {
          EXPECT_EQ(e.Message(), "Field 'NOTE' cannot be ordered: memo, blob and nested table fields have no order");
          throw;
        }
      },
      EDBClient);
  try {
    // With no index of that name and no fields given there is nothing to build from, so the call
    // throws. The last check of this test shows that the failed call leaves no index behind.
    t.SelectIndex("iMissing", {}, {});
    ADD_FAILURE();
  } catch (const EDBClient& e) {
    EXPECT_EQ(e.Message(), "Index 'iMissing' not found");
  }
  EXPECT_THROW(t.SetFieldOrder({3}), EDBClient);
  EXPECT_FALSE(t.HasIndex("iMissing"));
}

TEST(Cursor, MovesStayWithinTheRecords) {
  auto t = TextTable({"a", "b", "c", "d"});
  EXPECT_EQ(t->RecNo(), 1);
  // MoveBy returns the signed distance really covered, not the one asked for: from record 3 a move
  // by 5 stops at record 4 and returns 1.
  EXPECT_EQ(t->MoveBy(2), 2);
  EXPECT_EQ(t->RecNo(), 3);
  EXPECT_EQ(t->MoveBy(5), 1);
  EXPECT_EQ(t->RecNo(), 4);
  EXPECT_EQ(t->MoveBy(-10), -3);
  EXPECT_EQ(t->RecNo(), 1);
  t->Last();
  EXPECT_EQ(t->RecNo(), 4);
  t->SetRecNo(0);
  EXPECT_EQ(t->RecNo(), 1);
  t->SetRecNo(99);
  EXPECT_EQ(t->RecNo(), 4);
  t->First();
  EXPECT_EQ(t->RecNo(), 1);
  // Moves are clamped to the records, but RowAt is not: a record number past the last throws.
  EXPECT_THROW(t->RowAt(5), EDBClient);
}

TEST(Cursor, AnEmptyTableHasNoCurrentRecord) {
  auto t = TextTable({});
  // Record number 0 stands for no current record. Moving, setting a number and changing the order
  // must all leave it at 0 and must not throw.
  EXPECT_EQ(t->RecNo(), 0);
  EXPECT_EQ(t->MoveBy(3), 0);
  t->Last();
  t->SetRecNo(1);
  t->SetFieldOrder({0});
  t->SelectIndex("iNAME", {0}, {0});
  EXPECT_EQ(t->RecNo(), 0);
  EXPECT_FALSE(t->Locate(0, "a", engine::loPartialKey, TFormatSettings()));
}

}  // namespace
}  // namespace enginetest
