// Every field kind written by each writer and read back: values, nulls,
// field descriptors and indexes come back identical.
#include <limits>

#include "EngineTestSupport.h"
#include "engine/DayNumbers.h"
#include "engine/PacketWriter.h"
#include "engine/XmlPacketReader.h"
#include "tools/PacketDump.h"

namespace enginetest {
namespace {

using engine::PacketContents;
using engine::Value;

// Date-time cells are a day number times this, plus the milliseconds into the day.
// DayNumberOf(1970, 1, 1) * Day + 1 is one millisecond past midnight, and Day - 1 is the last
// value a time of day can take.
constexpr int64_t Day = engine::MSecsPerDay;

// Goes through every byte from 0 to 255, NUL first. Appending char by char keeps the NUL as
// content, where a C string would end at it.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += char(i);
  return s;
}

// Row 0 holds low edge values, row 1 high ones, row 2 only nulls.
PacketContents EveryKind() {
  // Two attribute bits on one field, so a form that keeps only one of them fails the descriptor
  // comparison.
  FieldDesc hidden = MakeField("SECRET", FieldType::Int, 4);
  hidden.Attributes = engine::faHidden | engine::faReadOnly;
  FieldDesc required = MakeField("Unit Price", FieldType::Float, 8);
  required.Attributes = engine::faRequired;
  // The five fields given here take the last five cells of each row below, after one cell for each
  // field FieldsOfEachKindAnd supplies itself.
  PacketContents c = MakeContents(FieldsOfEachKindAnd(
      {MakeField("NOTE", FieldType::Memo, 0, "Text"), MakeField("WIDENOTE", FieldType::Memo, 0, "WideText"),
       MakeField("PICTURE", FieldType::Blob, 0, "Binary"), hidden, required}));
  c.Lcid = 1028;
  // The second index orders by fields 0 and 3, with only 3 descending, so its two lists differ and
  // cannot be swapped unnoticed.
  c.Indexes = {{"DEFAULT_ORDER", {0}, {}}, {"PRIMARY_KEY", {0, 3}, {3}}};
  auto& s = c.Store;
  // Cells are positional: cell f goes to column f. A row needs exactly one cell per field, in
  // field order, or the columns end up with different lengths.
  auto row = [&](std::vector<std::function<void(engine::Column&)>> cells) {
    for (size_t f = 0; f < cells.size(); ++f) cells[f](s.At(f));
  };
  auto i = [](int64_t v) { return [v](engine::Column& c) { c.AppendInt(v); }; };
  auto d = [](double v) { return [v](engine::Column& c) { c.AppendFloat(v); }; };
  auto b = [](std::string v) { return [v](engine::Column& c) { c.AppendBytes(v); }; };
  // The first text holds a double-byte character whose second byte is 0x5C, the backslash, then
  // quotes, an ampersand, angle brackets and control characters, which XML cannot carry unescaped
  // in an attribute value.
  row({i(-128), i(-32768), i(std::numeric_limits<int32_t>::min()), i(std::numeric_limits<int64_t>::min()), i(0),
       i(0), i(0), d(-1.5e300), d(double(-3.25f)), d(-1234.5678), b("-1234567890.05"),
       i(engine::DayNumberOf(1, 1, 1)), i(0), d(double(engine::DayNumberOf(1, 1, 1) * Day)),
       d(double(engine::DayNumberOf(1970, 1, 1) * Day + 1)),
       b("\xA5\x5C\xA4\xD2 \"q\" & <a> 'x'\t\n\r\\"), b("\xA4\xA4\xA4\xE5 abc"), b("line 1\r\nline 2"),
       b("\xA4\xA4 wide"), b(AllBytes()), i(-7), d(0.1)});
  // The floats include the smallest positive denormal and -0.0. The five empty byte values stand
  // above the nulls of row 2, so a form that confuses empty with null fails on IsNull.
  row({i(127), i(32767), i(std::numeric_limits<int32_t>::max()), i(std::numeric_limits<int64_t>::max()), i(255),
       i(-1), i(1), d(4.9406564584124654e-324), d(double(3.4e38f)), d(922337203685477.5), b("0.05"),
       i(engine::DayNumberOf(9999, 12, 31)), i(Day - 1), d(double(engine::DayNumberOf(9999, 12, 31) * Day + Day - 1)),
       d(double(engine::DayNumberOf(2026, 12, 15) * Day + 10 * 3600000 + 11 * 60000 + 12 * 1000 + 999)),
       b(""), b(""), b(""), b(""), b(""), i(0), d(-0.0)});
  // One null per column completes the third row and keeps all columns equally long.
  for (size_t f = 0; f < c.Fields.size(); ++f) s.At(f).AppendNull();
  return c;
}

enum class Format { Binary, XmlAnsi, XmlUtf8 };

std::string Write(const PacketContents& c, Format f) {
  switch (f) {
    case Format::Binary: return engine::WriteBinaryPacket(c);
    case Format::XmlAnsi: return engine::WriteXmlPacket(c, false);
    case Format::XmlUtf8: return engine::WriteXmlPacket(c, true);
  }
  // Reached only when f holds none of the three enumerators.
  return {};
}

class RoundTrip : public testing::TestWithParam<Format> {};

TEST_P(RoundTrip, ReadsBackEveryValueOfEveryKind) {
  PacketContents original = EveryKind();
  std::string bytes = Write(original, GetParam());
  // ReadPacket gets only the bytes and their length, not the format, so it has to recognise each
  // of the three forms from the content.
  PacketContents read = engine::ReadPacket(bytes.data(), bytes.size());
  // The loops index the read packet by the original's field and row numbers, so a differing count
  // must end the test first.
  ASSERT_EQ(read.Fields.size(), original.Fields.size());
  ASSERT_EQ(read.Store.RowCount(), 3u);
  for (size_t f = 0; f < original.Fields.size(); ++f) {
    for (uint32_t r = 0; r < 3; ++r) {
      SCOPED_TRACE(original.Fields[f].Name + " row " + std::to_string(r));
      // Int, Float and Bytes are all compared whatever the field's type, so members a kind does
      // not use must agree too.
      Value want = original.Store.GetValue(r, f), got = read.Store.GetValue(r, f);
      ASSERT_EQ(got.IsNull, want.IsNull);
      EXPECT_EQ(got.Int, want.Int);
      // Identical bits or equal values pass, so -0.0 read back as 0.0 counts as the same here.
      EXPECT_EQ(std::memcmp(&got.Float, &want.Float, 8) == 0 || got.Float == want.Float, true) << got.Float;
      EXPECT_EQ(got.Bytes, want.Bytes);
    }
  }
}

TEST_P(RoundTrip, KeepsFieldDescriptorsIndexesAndLocale) {
  PacketContents original = EveryKind();
  std::string bytes = Write(original, GetParam());
  PacketContents read = engine::ReadPacket(bytes.data(), bytes.size());
  for (size_t f = 0; f < original.Fields.size(); ++f) {
    const FieldDesc &want = original.Fields[f], &got = read.Fields[f];
    SCOPED_TRACE(want.Name);
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_EQ(got.Type, want.Type);
    EXPECT_EQ(got.Size, want.Size);
    EXPECT_EQ(got.Attributes, want.Attributes);
    EXPECT_EQ(got.Precision, want.Precision);
    EXPECT_EQ(got.Decimals, want.Decimals);
    EXPECT_EQ(got.SubType, want.SubType);
  }
  // Ends the test before Indexes[1] is touched if an index was lost.
  ASSERT_EQ(read.Indexes.size(), 2u);
  EXPECT_EQ(read.Indexes[1].Name, "PRIMARY_KEY");
  EXPECT_EQ(read.Indexes[1].Fields, (std::vector<int>{0, 3}));
  EXPECT_EQ(read.Indexes[1].DescFields, (std::vector<int>{3}));
  EXPECT_EQ(read.Lcid, 1028);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, testing::Values(Format::Binary, Format::XmlAnsi, Format::XmlUtf8),
                         [](const auto& info) {
                           // The name becomes part of the test's name, where googletest accepts
                           // only letters, digits and underscores.
                           return std::string(info.param == Format::Binary    ? "Binary"
                                              : info.param == Format::XmlAnsi ? "XmlAnsi"
                                                                              : "XmlUtf8");
                         });

TEST(RoundTripTwins, BinaryAndXmlTwinsHoldTheSameRecords) {
  PacketContents original = EveryKind();
  std::string binary = engine::WriteBinaryPacket(original);
  std::string xml = engine::WriteXmlPacket(original, true);
  PacketContents a = engine::ReadPacket(binary.data(), binary.size());
  PacketContents b = engine::ReadPacket(xml.data(), xml.size());
  // Writing what was read gives the same bytes again, whichever form it came from.
  EXPECT_EQ(engine::WriteBinaryPacket(a), binary);
  // These records passed through XML text, so equal bytes mean that nothing the binary form stores
  // was lost or altered on the way.
  EXPECT_EQ(engine::WriteBinaryPacket(b), binary);
  EXPECT_EQ(engine::WriteXmlPacket(a, true), xml);
}

// An XML attribute name cannot hold a space or a parenthesis, and a space is written as an
// underscore, so "A B" would meet the real "A_B".
TEST(RoundTripTwins, FieldNamesThatMeetAsAttributeNamesStayApart) {
  PacketContents c = MakeContents({MakeField("A B", FieldType::Int, 4), MakeField("A_B", FieldType::Int, 4),
                                   MakeField("A(B", FieldType::Int, 4)});
  // Each column holds its own number, 0, 1 or 2, so values that land under the wrong field show up
  // as well as wrong names.
  for (int f = 0; f < 3; ++f) c.Store.At(size_t(f)).AppendInt(f);
  std::string xml = engine::WriteXmlPacket(c, false);
  PacketContents read = engine::ReadPacket(xml.data(), xml.size());
  ASSERT_EQ(read.Fields.size(), 3u);
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(read.Fields[size_t(f)].Name, c.Fields[size_t(f)].Name);
    EXPECT_EQ(read.Store.GetValue(0, size_t(f)).Int, f);
  }
}

TEST(RoundTripTwins, XmlNamesFieldsWhoseNamesAreNoAttributeNames) {
  std::string xml = engine::WriteXmlPacket(EveryKind(), false);
  // The replaced name goes into attrname and the real one is kept beside it in fieldname.
  EXPECT_NE(xml.find("attrname=\"Unit_Price\" fieldname=\"Unit Price\""), std::string::npos);
  EXPECT_NE(xml.find("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"),
            std::string::npos);
}

// What the engine writes, every kind and both encodings, is read without the
// parser's tree, and reads as the tree reads it.
TEST(RoundTripXml, OwnPacketsAreReadInPlace) {
  for (bool utf8 : {false, true}) {
    std::string xml = engine::WriteXmlPacket(EveryKind(), utf8);
    std::optional<PacketContents> inPlace = engine::ReadXmlPacketInPlace(xml.data(), xml.size());
    // An empty result means the packet was not read in place. Stopping here also keeps the
    // dereference below valid.
    ASSERT_TRUE(inPlace) << utf8;
    EXPECT_EQ(tools::DumpPacket(*inPlace), tools::DumpPacket(engine::ReadXmlPacketThroughTree(xml.data(), xml.size())));
  }
}


}  // namespace
}  // namespace enginetest
