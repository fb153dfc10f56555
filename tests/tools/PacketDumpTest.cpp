// Values as the dump shows them: as the grid would, floats with 15
// significant digits, dates and times in the invariant formats.
#include <gtest/gtest.h>

#include "engine/DayNumbers.h"
#include "tools/PacketDump.h"

namespace {

using engine::FieldType;

// Checks the text the dump gives single values, then the layout of a whole dumped packet. The
// helpers build a field description and non-null values, with integers, dates and times in Int,
// and floats and dateTimes in Float.
engine::FieldDesc FieldOf(FieldType type, uint32_t size = 0) { return engine::MakeField("F", type, size); }

engine::Value IntValue(int64_t v) {
  engine::Value value;
  value.IsNull = false;
  value.Int = v;
  return value;
}

engine::Value FloatValue(double v) {
  engine::Value value;
  value.IsNull = false;
  value.Float = v;
  return value;
}

TEST(PacketDump, ShowsValuesAsTheGridWould) {
  int64_t day = engine::DayNumberOf(2026, 12, 15);
  // The sum is really 0.30000000000000004; fifteen digits round that away.
  EXPECT_EQ(tools::DisplayText(FloatValue(0.1 + 0.2), FieldOf(FieldType::Float, 8)), "0.3");
  EXPECT_EQ(tools::DisplayText(FloatValue(1.0 / 3), FieldOf(FieldType::Float, 8)), "0.333333333333333");
  EXPECT_EQ(tools::DisplayText(IntValue(-5), FieldOf(FieldType::Int, 4)), "-5");
  // The 64 bits of -1, read as unsigned, are the largest value, 2^64 - 1.
  EXPECT_EQ(tools::DisplayText(IntValue(-1), FieldOf(FieldType::UInt, 8)), "18446744073709551615");
  EXPECT_EQ(tools::DisplayText(IntValue(1), FieldOf(FieldType::Bool)), "True");
  EXPECT_EQ(tools::DisplayText(IntValue(day), FieldOf(FieldType::Date)), "2026/12/15");
  // 36672000 milliseconds are 36000000 + 660000 + 12000, or 10:11:12.
  EXPECT_EQ(tools::DisplayText(IntValue(36672000), FieldOf(FieldType::Time)), "10:11:12");
  EXPECT_EQ(tools::DisplayText(FloatValue(double(day * engine::MSecsPerDay + 36672000)), FieldOf(FieldType::DateTime)),
            "2026/12/15 10:11:12");
  // At exactly midnight the time is left out.
  EXPECT_EQ(tools::DisplayText(FloatValue(double(day * engine::MSecsPerDay)), FieldOf(FieldType::DateTime)), "2026/12/15");
  EXPECT_EQ(tools::DisplayText(engine::Value(), FieldOf(FieldType::Float)), "");
}

TEST(PacketDump, KeepsEachRecordOnOneLine) {
  engine::PacketContents c;
  c.Fields = {FieldOf(FieldType::String, 10), FieldOf(FieldType::Memo)};
  c.Fields[0].Name = "A\tB";
  c.Store = engine::RecordStore(c.Fields);
  c.Store.At(0).AppendBytes("x\ty\nz\\");
  c.Store.At(1).AppendBytes("memo");
  // Tabs and line breaks separate values and records, so inside a name or value they are escaped,
  // and a backslash is doubled to keep the escapes unambiguous.
  EXPECT_EQ(tools::DumpPacket(c), "fields 2\nA\\tB\tString\t10\t-\nF\tMemo\t0\t-\nrecords 1\nx\\ty\\nz\\\\\t(MEMO)\n");
}

}  // namespace
