// Values as the dump shows them: as the grid would, floats with 15
// significant digits, dates and times in the invariant formats.
#include <gtest/gtest.h>

#include "engine/DayNumbers.h"
#include "tools/PacketDump.h"

namespace {

using engine::FieldType;

// Checks the text that DisplayText gives for single values and the layout that DumpPacket gives a
// whole packet. The helpers build a bare descriptor and a non-null value, with Int serving whole
// numbers, booleans, dates and times, and Float serving floats and date-times.
engine::FieldDesc Field(FieldType type, uint32_t size = 0) {
  engine::FieldDesc f;
  f.Name = "F";
  f.Type = type;
  f.Size = size;
  return f;
}

engine::Value Int(int64_t v) {
  engine::Value value;
  value.IsNull = false;
  value.Int = v;
  return value;
}

engine::Value Float(double v) {
  engine::Value value;
  value.IsNull = false;
  value.Float = v;
  return value;
}

TEST(PacketDump, ShowsValuesAsTheGridWould) {
  int64_t day = engine::DayNumberOf(2026, 12, 15);
  // The sum is 0.30000000000000004 when written with 17 digits; cutting it to 15 gives 0.3.
  EXPECT_EQ(tools::DisplayText(Float(0.1 + 0.2), Field(FieldType::Float, 8)), "0.3");
  EXPECT_EQ(tools::DisplayText(Float(1.0 / 3), Field(FieldType::Float, 8)), "0.333333333333333");
  EXPECT_EQ(tools::DisplayText(Int(-5), Field(FieldType::Int, 4)), "-5");
  // The same 64 bits read as unsigned: -1 becomes 2^64 - 1.
  EXPECT_EQ(tools::DisplayText(Int(-1), Field(FieldType::UInt, 8)), "18446744073709551615");
  EXPECT_EQ(tools::DisplayText(Int(1), Field(FieldType::Bool)), "True");
  EXPECT_EQ(tools::DisplayText(Int(day), Field(FieldType::Date)), "2026/12/15");
  // 36672000 milliseconds are 36000000 + 660000 + 12000, that is 10 hours, 11 minutes and 12
  // seconds.
  EXPECT_EQ(tools::DisplayText(Int(36672000), Field(FieldType::Time)), "10:11:12");
  EXPECT_EQ(tools::DisplayText(Float(double(day * engine::MSecsPerDay + 36672000)), Field(FieldType::DateTime)),
            "2026/12/15 10:11:12");
  // At midnight the time is dropped, whereas the CSV form keeps 00:00:00.
  EXPECT_EQ(tools::DisplayText(Float(double(day * engine::MSecsPerDay)), Field(FieldType::DateTime)), "2026/12/15");
  // A Value left as constructed is null, which is why the helpers above clear IsNull.
  EXPECT_EQ(tools::DisplayText(engine::Value(), Field(FieldType::Float)), "");
}

TEST(PacketDump, KeepsEachRecordOnOneLine) {
  engine::PacketContents c;
  c.Fields = {Field(FieldType::String, 10), Field(FieldType::Memo)};
  c.Fields[0].Name = "A\tB";
  c.Store = engine::RecordStore(c.Fields);
  // Tab and line feed separate the dump's columns and records, so inside a name or value they must
  // come out as \\t and \\n. The backslash is doubled so that an escape can't be confused with
  // text that really holds one. The memo shows only a marker, not its content.
  c.Store.At(0).AppendBytes("x\ty\nz\\");
  c.Store.At(1).AppendBytes("memo");
  EXPECT_EQ(tools::DumpPacket(c), "fields 2\nA\\tB\tString\t10\t-\nF\tMemo\t0\t-\nrecords 1\nx\\ty\\nz\\\\\t(MEMO)\n");
}

}  // namespace
