// Hand-made binary packets for what the writer never produces: change logs,
// hidden fields, BCD, SQL timestamps, nested tables, UTF-16 text, blobs
// left out, and the values checked against real packets.
#include "EngineTestSupport.h"
#include "engine/DayNumbers.h"
#include "engine/NestedTables.h"
#include "tools/PacketDump.h"

namespace enginetest {
namespace {

using engine::packet::MakeTypeWord;

TEST(BinaryFixture, ChangeLogPlacesModifiedRecordsWhereTheirOriginalsStood) {
  BinaryFixture p;
  // Mark 2 in row 3's null bits says that QTY is unchanged: no bytes for it follow "A-new", so its
  // value can come only from the original the log names.
  p.Descriptors = {Desc("NAME", TwString1), Desc("QTY", TwInt32)};
  // Rows: 1 original of 3, 2 plain, 3 modified (QTY unchanged), 4 inserted, 5 deleted.
  p.Rows = {Status(1) + NullBits({0, 0}) + Short("A-old") + Le32(7), Status(0) + NullBits({0, 0}) + Short("B") + Le32(2),
            Status(8) + NullBits({0, 2}) + Short("A-new"), Status(4) + NullBits({0, 0}) + Short("C") + Le32(3),
            Status(2) + NullBits({0, 0}) + Short("D") + Le32(4)};
  // The log is a count of 32-bit numbers, then triples of row, original and status. Rows count
  // from 1, and 0 means no original. Here 9 numbers make three triples: row 3 replaces row 1 (8),
  // row 4 is inserted (4), row 5 is deleted (2).
  std::string log = Le32(9);
  for (uint32_t v : {3, 1, 8, 4, 0, 4, 5, 0, 2}) log += Le32(v);
  p.DatasetParams = {Param("CHANGE_LOG", MakeTypeWord(2, 4, engine::packet::FlagArray), log)};
  auto t = LoadTable(p.Build());
  // Five stored rows leave three records: the original and the deleted row drop out, and row 3
  // moves up to the place of row 1, ahead of "B".
  ASSERT_EQ(t->RecordCount(), 3);
  // RowAt turns a record position counted from 1 into the stored row GetValue takes. Hidden rows
  // make the two differ, so tests with hidden rows go through RowAt; those without may pass stored
  // rows from 0 directly.
  EXPECT_EQ(t->GetValue(t->RowAt(1), 0).Bytes, "A-new");
  EXPECT_EQ(t->GetValue(t->RowAt(1), 1).Int, 7);  // unchanged: the original's value
  EXPECT_EQ(t->GetValue(t->RowAt(2), 0).Bytes, "B");
  EXPECT_EQ(t->GetValue(t->RowAt(3), 0).Bytes, "C");
}

// A master row whose nested detail rows changed is logged with itself as its
// original and the "detail updated" status.
TEST(BinaryFixture, MasterRowLoggedAsItsOwnOriginalForChangedDetailsIsShownOnce) {
  BinaryFixture p;
  p.Descriptors = {Desc("NAME", TwString1), Desc("QTY", TwInt32)};
  p.Rows = {Status(0x40) + NullBits({0, 0}) + Short("master") + Le32(1),
            Status(1) + NullBits({0, 0}) + Short("B-old") + Le32(2),
            Status(0x48) + NullBits({0, 2}) + Short("B-new"), Status(0) + NullBits({0, 0}) + Short("C") + Le32(3)};
  std::string log = Le32(9);
  // Row 3 is logged twice, first as a modification of row 2 and then as its own original. The
  // second triple must not displace the first, or the unchanged QTY of "B-new" would lose the 2 it
  // takes from "B-old".
  for (uint32_t v : {1, 1, 64, 3, 2, 8, 3, 3, 64}) log += Le32(v);
  p.DatasetParams = {Param("CHANGE_LOG", MakeTypeWord(2, 4, engine::packet::FlagArray), log)};
  auto t = LoadTable(p.Build());
  ASSERT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(t->GetValue(t->RowAt(1), 0).Bytes, "master");
  EXPECT_EQ(t->GetValue(t->RowAt(2), 0).Bytes, "B-new");
  EXPECT_EQ(t->GetValue(t->RowAt(2), 1).Int, 2);  // unchanged: the original's value
  EXPECT_EQ(t->GetValue(t->RowAt(3), 0).Bytes, "C");
}

TEST(BinaryFixture, RowsWithHiddenStatusBitsAreNoRecordsEvenWithoutChangeLog) {
  BinaryFixture p;
  p.Descriptors = {Desc("NAME", TwString1)};
  // Status 1 and 0x20 each hide a row, while 0x40 and 8 do not. With no log to name an original,
  // the row with status 8 counts as a record of its own.
  p.Rows = {Status(1) + NullBits({0}) + Short("old"), Status(0x20) + NullBits({0}) + Short("unused"),
            Status(0x40) + NullBits({0}) + Short("detail changed"), Status(8) + NullBits({0}) + Short("modified")};
  auto t = LoadTable(p.Build());
  ASSERT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->GetValue(t->RowAt(1), 0).Bytes, "detail changed");
  EXPECT_EQ(t->GetValue(t->RowAt(2), 0).Bytes, "modified");
}

TEST(BinaryFixture, AttributesAndParametersDescribeTheField) {
  BinaryFixture p;
  // The subtype texts are given with their closing NUL inside the length, 8 bytes for "Autoinc",
  // and the NUL must be gone from SubType.
  p.Descriptors = {
      Desc("ID", TwInt32, engine::faHidden | engine::faReadOnly | 0x10,
           {Param("SUBTYPE", 0x00490001, Short(std::string("Autoinc\0", 8)))}),
      // WIDTH as a 4-byte signed integer, as other producers write it.
      Desc("CODE", TwString1, engine::faRequired, {Param("WIDTH", TwInt32, Le32(12))}),
      Desc("NAME", TwWide2, 0, {Param("WIDTH", 0x00020002, Le16(40))}),
      Desc("PRICE", TwDouble, 0, {Param("SUBTYPE", 0x00490001, Short(std::string("Money\0", 6)))})};
  p.Rows = {Status(0) + NullBits({1, 1, 1, 1})};
  auto t = LoadTable(p.Build());
  const auto& f = t->Fields();
  EXPECT_TRUE(f[0].Hidden());
  EXPECT_TRUE(f[0].ReadOnly());
  // The 0x10 given in the descriptor is dropped; just the two known attribute bits remain.
  EXPECT_EQ(f[0].Attributes, engine::faHidden | engine::faReadOnly);
  EXPECT_EQ(f[0].SubType, "Autoinc");
  EXPECT_EQ(f[1].Size, 12u);
  EXPECT_TRUE(f[1].Required());
  EXPECT_EQ(f[2].Type, FieldType::WideString);
  // WIDTH of a wide field counts bytes, two for each UTF-16 unit, so 40 becomes a size of 20.
  EXPECT_EQ(f[2].Size, 20u);
  EXPECT_EQ(f[3].Type, FieldType::Currency);
}

TEST(BinaryFixture, ValuesAsRealPacketsStoreThem) {
  BinaryFixture p;
  p.Descriptors = {Desc("CARD_EXP", TwDate), Desc("SALE", TwDateTime), Desc("AT", TwTime), Desc("PAID", TwBool),
                   Desc("NAME", TwWide2), Desc("CODE", TwString1), Desc("PHOTO", TwBlob), Desc("NOTE", TwBlob)};
  // Values follow each other without padding, so one misjudged width would shift those after it.
  // The boolean's low byte is zero, 0x0100 being stored as 00 01, so both bytes have to be looked
  // at. The wide text's length of 4 counts bytes, not characters. PHOTO has a length word and no
  // data.
  p.Rows = {Status(0) + NullBits({0, 0, 0, 0, 0, 0, 0, 0}) + Le32(728993) + F64(62714347200000.0) + Le32(45296789) +
            Le16(0x0100) + Le16(4) + "\x2D\x4E\x87\x65" + Short(std::string("\0", 1)) + Le32(0x80000000) +
            Le32(3) + std::string("a\0b", 3)};
  auto t = LoadTable(p.Build());
  auto v = [&](int field) { return t->GetValue(t->RowAt(1), field); };
  int y, m, d;
  engine::DateOfDayNumber(v(0).Int, y, m, d);
  EXPECT_EQ(std::tie(y, m, d), std::make_tuple(1996, 11, 30));
  // A date-time is milliseconds counted through whole days: 62714347200000 / 86400000 = 725860.5,
  // day 725860 at noon.
  EXPECT_EQ(v(1).Float, double(engine::DayNumberOf(1988, 5, 3) * engine::MSecsPerDay + 12 * 3600000));
  // Milliseconds since midnight: 45296789 is 12:34:56.789.
  EXPECT_EQ(v(2).Int, 45296789);
  EXPECT_EQ(v(3).Int, 1);
  EXPECT_EQ(v(4).Bytes, "\xA4\xA4\xA4\xE5");  // U+4E2D U+6587 in code page 950
  EXPECT_FALSE(v(5).IsNull);
  EXPECT_EQ(v(5).Bytes, "");  // an empty string stored as one NUL
  EXPECT_TRUE(v(6).IsNull);   // length with bit 31: not included
  EXPECT_EQ(v(7).Bytes, std::string("a\0b", 3));
}

TEST(BinaryFixture, BcdValuesBecomeCanonicalDecimalText) {
  uint32_t bcdWord = MakeTypeWord(engine::packet::tcBcd, 34);
  BinaryFixture p;
  p.Descriptors = {Desc("AMOUNT", bcdWord, 0, {Param("WIDTH", 0x00020002, Le16(8)), Param("DECIMALS", 0x00020002, Le16(2))})};
  // A value is a precision byte, a flags byte and packed digits, two to a byte. In the flags 0x80
  // is the sign, 0x40 marks a blank and the low bits hold the decimals, so 0x82 is negative with
  // two.
  auto bcd = [](uint8_t precision, uint8_t flags, std::string digits) {
    std::string out{char(precision), char(flags)};
    out += digits;
    // Each value fills 18 bytes however few digits it has; a shorter one would make the reader
    // take the next row's bytes as digits.
    out.resize(18, '\0');
    return out;
  };
  // The bytes 00 01 23 45 are the digits 00012345; two decimals give 000123.45, and the leading
  // zeros go. 00 00 00 05 keeps one zero before the point: -0.05.
  p.Rows = {Status(0) + NullBits({0}) + bcd(8, 2, std::string("\x00\x01\x23\x45", 4)), Status(0) + NullBits({0}) + bcd(8, 0x82, std::string("\x00\x00\x00\x05", 4)),
            Status(0) + NullBits({0}) + bcd(8, 0x40, ""), Status(0) + NullBits({0}) + bcd(4, 0x84, std::string(2, '\0')),
            Status(0) + NullBits({0}) + bcd(0, 0, "")};
  auto t = LoadTable(p.Build());
  EXPECT_EQ(t->Fields()[0].Precision, 8);
  EXPECT_EQ(t->Fields()[0].Decimals, 2);
  EXPECT_EQ(t->GetValue(0, 0).Bytes, "123.45");
  EXPECT_EQ(t->GetValue(1, 0).Bytes, "-0.05");
  EXPECT_TRUE(t->GetValue(2, 0).IsNull);  // blank
  // Four decimals although the field declares two: the scale comes from the value's own flags.
  EXPECT_EQ(t->GetValue(3, 0).Bytes, "0.0000");  // negative zero is zero
  EXPECT_EQ(t->GetValue(4, 0).Bytes, "0");
}

TEST(BinaryFixture, SqlTimeStampsBecomeMillisecondsLikeDateTimes) {
  BinaryFixture p;
  p.Descriptors = {Desc("STAMP", MakeTypeWord(17, 16))};
  // Six 16-bit parts from year to second and a 32-bit count of milliseconds, 16 bytes in all. The
  // time 10:11:12.345 is 36000000 + 660000 + 12345 = 36672345 ms.
  p.Rows = {Status(0) + NullBits({0}) + Le16(2026) + Le16(12) + Le16(15) + Le16(10) + Le16(11) + Le16(12) + Le32(345)};
  auto t = LoadTable(p.Build());
  EXPECT_EQ(t->Fields()[0].Type, FieldType::SQLTimeStamp);
  EXPECT_EQ(t->GetValue(0, 0).Float,
            double(engine::DayNumberOf(2026, 12, 15) * engine::MSecsPerDay + 36672345));
}

TEST(BinaryFixture, NestedTablesAreOneOpaqueFieldHoldingTheirRows) {
  BinaryFixture p;
  uint32_t nestedWord = engine::packet::FlagNested | MakeTypeWord(14, 2);
  p.Descriptors = {Desc("ID", TwInt32), Desc("DETAILS", nestedWord) + Desc("QTY", TwInt16) + Desc("NOTE", TwString1) + Le16(0),
                   Desc("NAME", TwString1)};
  // The header counts nested descriptors too: ID, DETAILS, QTY, NOTE and NAME make five, though
  // the table shows three fields.
  p.DescriptorCount = 5;
  // Nested data is a row count, then rows with their own status and null bits. The second row's
  // QTY is null and takes no bytes, which the dump shows as an empty first column.
  std::string details = Le32(2) + Status(0) + NullBits({0, 0}) + Le16(5) + Short("five") + Status(0) + NullBits({1, 0}) + Short("x");
  p.Rows = {Status(0) + NullBits({0, 0, 0}) + Le32(1) + details + Short("after"),
            Status(0) + NullBits({0, 0, 0}) + Le32(2) + Le32(0x80000000) + Short("second")};
  auto t = LoadTable(p.Build());
  ASSERT_EQ(t->Fields().size(), 3u);
  EXPECT_EQ(t->Fields()[1].Type, FieldType::Nested);
  EXPECT_EQ(t->Fields()[1].Size, 0u);
  engine::PacketContents details0 = engine::ReadNestedTable(t->Fields()[1], t->GetValue(0, 1).Bytes);
  EXPECT_EQ(tools::DumpPacket(details0), "fields 2\nQTY\tInt\t2\t-\nNOTE\tString\t0\t-\nrecords 2\n5\tfive\n\tx\n");
  // Reading "after" correctly proves that the nested rows were passed over to their exact end.
  EXPECT_EQ(t->GetValue(0, 2).Bytes, "after");
  // A nested row count with bit 31 set means the details were left out, so the field is null
  // rather than an empty table.
  EXPECT_TRUE(t->GetValue(1, 1).IsNull);
  EXPECT_EQ(t->GetValue(1, 2).Bytes, "second");
}

TEST(BinaryFixture, RowsStartAtTheHeaderOffsetWhenItIsValid) {
  BinaryFixture p;
  p.Descriptors = {Desc("N", TwInt32)};
  p.Rows = {Status(0) + NullBits({0}) + Le32(42)};
  std::string bytes = p.Build();
  // The packet ends with its single row, so taking off that row's length gives the offset where
  // the rows begin.
  size_t rows = bytes.size() - p.Rows[0].size();
  bytes.insert(rows, "PAD");  // bytes between the metadata and the rows
  // Bytes 22 and 23 hold the offset of the rows, low byte first; it moves by 3, the length of
  // "PAD".
  bytes[22] = char((rows + 3) & 0xFF);
  bytes[23] = char((rows + 3) >> 8);
  EXPECT_EQ(LoadTable(bytes)->GetValue(0, 0).Int, 42);
}

TEST(BinaryFixture, RowsFollowMetadataLongerThanTheHeaderOffsetCanHold) {
  // A long change log or parameter pushes the rows past 64 KiB: the 16-bit
  // offset at byte 22 then holds only the low bits and is no guide.
  BinaryFixture p;
  p.Descriptors = {Desc("N", TwInt32)};
  p.DatasetParams = {Param("NOTES", MakeTypeWord(engine::packet::tcBytes, 4, engine::packet::FlagVarLength),
                           Le32(70000) + std::string(70000, 'x'))};
  p.Rows = {Status(0) + NullBits({0}) + Le32(42)};
  std::string bytes = p.Build();
  // Makes sure the metadata really passes 65535 bytes; otherwise the offset would still fit and
  // the test would prove nothing.
  ASSERT_GT(bytes.size() - p.Rows[0].size(), 0xFFFFu);
  EXPECT_EQ(LoadTable(bytes)->GetValue(0, 0).Int, 42);
}

TEST(BinaryFixture, LongChainsOfModificationsResolveUnchangedCellsFromTheirRoot) {
  // Each row modifies the one before and leaves its value unchanged: every
  // record takes the first row's value, found once per chain, not once per link.
  constexpr uint32_t Rows = 60000;
  BinaryFixture p;
  p.Descriptors = {Desc("N", TwInt32)};
  p.Rows = {Status(0) + NullBits({0}) + Le32(42)};
  std::string log = Le32(3 * (Rows - 1));
  for (uint32_t r = 2; r <= Rows; ++r) {
    // Mark 2 and no value bytes: the 42 exists in the first row alone. Walking back from each row
    // separately would take about 1.8 billion steps for 60000 rows.
    p.Rows.push_back(Status(8) + NullBits({2}));
    log += Le32(r) + Le32(r - 1) + Le32(8);
  }
  p.DatasetParams = {Param("CHANGE_LOG", MakeTypeWord(2, 4, engine::packet::FlagArray), log)};
  auto t = LoadTable(p.Build());
  // Being named as an original does not hide a row here: none has status 1, so all 60000 stay
  // records.
  ASSERT_EQ(t->RecordCount(), int(Rows));
  EXPECT_EQ(t->GetValue(t->RowAt(1), 0).Int, 42);
  EXPECT_EQ(t->GetValue(t->RowAt(int(Rows)), 0).Int, 42);
}

TEST(BinaryFixture, PacketWithFieldsButNoRecordsOpensEmpty) {
  BinaryFixture p;
  p.Descriptors = {Desc("KEYINTIME", TwString1)};
  auto t = LoadTable(p.Build());
  EXPECT_EQ(t->RecordCount(), 0);
  // Record numbers start at 1, so 0 stands for no current record.
  EXPECT_EQ(t->RecNo(), 0);
  EXPECT_EQ(t->Fields()[0].Name, "KEYINTIME");
}

}  // namespace
}  // namespace enginetest
