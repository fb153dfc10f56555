// Packets the engine must reject, each with the exact text it gives: what
// is wrong and where (byte offset or XML line). Truncating a valid packet
// anywhere is rejected too, never read out of bounds.
#include "EngineTestSupport.h"
#include "engine/PacketWriter.h"

namespace enginetest {
namespace {

using engine::packet::MakeTypeWord;

// NAME (string, 1-byte prefix); descriptor at 24..36, dataset parameter
// count at 37, rows from 39.
BinaryFixture OneTextField(std::vector<std::string> rows = {}) {
  BinaryFixture p;
  p.Descriptors = {Desc("NAME", TwString1)};
  p.Rows = std::move(rows);
  return p;
}

std::string WithByte(std::string bytes, size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

std::string NestedChain(int depth) {
  BinaryFixture p;
  std::string d;
  for (int i = 0; i < depth; ++i) d += Desc("N", engine::packet::FlagNested | MakeTypeWord(14, 1));
  d += Desc("LEAF", TwInt32);
  for (int i = 0; i < depth; ++i) d += Le16(0);
  p.Descriptors = {d};
  p.DescriptorCount = depth + 1;
  return p.Build();
}

struct Malformed {
  const char* Name;
  std::string Bytes;
  std::string Error;
};
// Failures name the case rather than print its bytes.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.Name; }

std::vector<Malformed> BinaryCases() {
  std::string valid = OneTextField({Status(0) + NullBits({0}) + "\x01" + "B"}).Build();
  BinaryFixture tooManyRows = OneTextField({Status(0) + NullBits({0}) + "\x01" + "B"});
  tooManyRows.RowCount = 1000;
  BinaryFixture missingDescriptor = OneTextField();
  missingDescriptor.DescriptorCount = 2;
  BinaryFixture noFields;
  BinaryFixture unknownType;
  unknownType.Descriptors = {Desc("X", 0x00130004)};
  BinaryFixture hugeArray = OneTextField();
  hugeArray.DatasetParams = {Param("DEFAULT_ORDER", 0x00820002, Le32(0x10000000))};
  BinaryFixture logOutOfRange = OneTextField({Status(4) + NullBits({0}) + "\x01" + "B"});
  logOutOfRange.DatasetParams = {Param("CHANGE_LOG", 0x00820004, Le32(3) + Le32(5) + Le32(0) + Le32(4))};
  BinaryFixture logCycle = OneTextField({Status(8) + NullBits({0}) + "\x01" + "A", Status(8) + NullBits({0}) + "\x01" + "B"});
  logCycle.DatasetParams = {
      Param("CHANGE_LOG", 0x00820004, Le32(6) + Le32(1) + Le32(2) + Le32(8) + Le32(2) + Le32(1) + Le32(8))};
  BinaryFixture badBcd;
  badBcd.Descriptors = {Desc("A", MakeTypeWord(5, 34))};
  badBcd.Rows = {Status(0) + NullBits({0}) + std::string("\x04\x00\xAB", 3) + std::string(15, '\0')};
  BinaryFixture badPrefix;
  badPrefix.Descriptors = {Desc("X", TwString1, 0, {Param("SUBTYPE", 0x00490003, "abc")})};
  BinaryFixture hugeDecimals;
  hugeDecimals.Descriptors = {Desc("A", MakeTypeWord(5, 34), 0, {Param("DECIMALS", TwInt32, Le32(0x7FFFFFFF))})};
  // Room for 65534 nested fields claimed by a packet that holds none of them.
  BinaryFixture hugeNested;
  hugeNested.Descriptors = {Desc("N", engine::packet::FlagNested | MakeTypeWord(14, 0xFFFE))};
  hugeNested.DescriptorCount = 0xFFFF;
  BinaryFixture badStamp;
  badStamp.Descriptors = {Desc("S", MakeTypeWord(17, 16))};
  badStamp.Rows = {Status(0) + NullBits({0}) + Le16(2026) + Le16(13) + Le16(1) + Le16(0) + Le16(0) + Le16(0) + Le32(0)};
  // One field of the given type word holding one raw value (at byte 38).
  auto oneValue = [](uint32_t typeWord, std::string value) {
    BinaryFixture p;
    p.Descriptors = {Desc("V", typeWord)};
    p.Rows = {Status(0) + NullBits({0}) + value};
    return p.Build();
  };

  return {
      {"Empty", "", "Invalid data packet: too short to be a data packet"},
      {"NeitherForm", "GARBAGE!", "Invalid data packet: neither a binary packet (96 19 E0 BD) nor an XML packet ('<')"},
      {"SignatureOffByOne", WithByte(valid, 3, '\xBE'),
       "Invalid data packet: neither a binary packet (96 19 E0 BD) nor an XML packet ('<')"},
      {"TruncatedHeader", valid.substr(0, 10),
       "Invalid data packet at byte 0: the header runs past the end of the packet (24 bytes needed, 10 left)"},
      {"FutureVersion", WithByte(valid, 4, 4), "Invalid data packet at byte 4: unsupported version 4.0"},
      {"HeaderSizeTooSmall", WithByte(valid, 8, 16), "Invalid data packet at byte 8: header size 16 lies outside the packet"},
      {"DescriptorCountPastTheEnd", missingDescriptor.Build(),
       "Invalid data packet at byte 38: field descriptor '' runs past the end of the packet (4 bytes needed, 1 left)"},
      {"NoFields", noFields.Build(), "Invalid data packet at byte 12: the packet describes no fields"},
      {"UnknownTypeCode", unknownType.Build(),
       "Invalid data packet at byte 24: field 'X' has a type word $00130004 that the engine cannot read"},
      {"BadLengthPrefixWidth", badPrefix.Build(),
       "Invalid data packet at byte 46: parameter 'SUBTYPE' of field 'X' has a length prefix of 3 bytes"},
      {"RowCountPastTheEnd", tooManyRows.Build(),
       "Invalid data packet at byte 14: the header counts 1000 rows, more than the packet holds"},
      {"StringPastTheEnd", OneTextField({Status(0) + NullBits({0}) + "\x09" + "abc"}).Build(),
       "Invalid data packet at byte 42: value of field 'NAME' runs past the end of the packet (9 bytes needed, 3 left)"},
      {"ArrayCountPastTheEnd", hugeArray.Build(),
       "Invalid data packet at byte 57: parameter 'DEFAULT_ORDER' of the packet counts 268435456 elements, more than "
       "the packet holds"},
      {"RowOffsetInsideMetadata", WithByte(valid, 22, 30),
       "Invalid data packet at byte 22: first row offset 30 lies inside the metadata or past the end"},
      {"ChangeLogNamesMissingRow", logOutOfRange.Build(),
       "Invalid data packet at byte 39: CHANGE_LOG entry 1 names row 5 (original 0) of 1 stored rows"},
      {"ChangeLogCycle", logCycle.Build(), "Invalid data packet at byte 39: CHANGE_LOG links row 1 back to itself"},
      {"BcdDigitAboveNine", badBcd.Build(), "Invalid data packet at byte 38: field 'A' holds a malformed BCD value"},
      {"DecimalsBeyondAnyBcd", hugeDecimals.Build(),
       "Invalid data packet at byte 34: field 'A' has 2147483647 DECIMALS"},
      {"ImpossibleSqlTimeStamp", badStamp.Build(),
       "Invalid data packet at byte 38: field 'S' holds an impossible SQL timestamp"},
      {"DayNumberZero", oneValue(TwDate, Le32(0)),
       "Invalid data packet at byte 38: field 'V' holds an impossible date (day number 0)"},
      {"DayNumberAfterYear9999", oneValue(TwDate, Le32(3652060)),
       "Invalid data packet at byte 38: field 'V' holds an impossible date (day number 3652060)"},
      {"DayNumberNegative", oneValue(TwDate, Le32(0x80000000)),
       "Invalid data packet at byte 38: field 'V' holds an impossible date (day number -2147483648)"},
      {"TimeAtTheEndOfTheDay", oneValue(TwTime, Le32(86400000)),
       "Invalid data packet at byte 38: field 'V' holds an impossible time (86400000 milliseconds)"},
      {"TimeNegative", oneValue(TwTime, Le32(0xFFFFFFFF)),
       "Invalid data packet at byte 38: field 'V' holds an impossible time (-1 milliseconds)"},
      {"DateTimeBeforeDayOne", oneValue(TwDateTime, F64(86399999.0)),
       "Invalid data packet at byte 38: field 'V' holds an impossible date and time"},
      {"DateTimeAfterYear9999", oneValue(TwDateTime, F64(3652060.0 * 86400000.0)),
       "Invalid data packet at byte 38: field 'V' holds an impossible date and time"},
      {"DateTimeNotANumber", oneValue(TwDateTime, Le64(0x7FF8000000000000ull)),
       "Invalid data packet at byte 38: field 'V' holds an impossible date and time"},
      {"DateTimeInfinite", oneValue(TwDateTime, Le64(0xFFF0000000000000ull)),
       "Invalid data packet at byte 38: field 'V' holds an impossible date and time"},
      {"NestedFieldsPastTheEnd", hugeNested.Build(),
       "Invalid data packet at byte 24: nested table 'N' has 65534 fields, more than the packet holds"},
      {"NestingTooDeep", NestedChain(17), "Invalid data packet at byte 184: nested table 'N' lies deeper than 16 levels"},
  };
}

std::vector<Malformed> XmlCases() {
  const std::string head = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>\n";
  auto packet = [&](std::string fields, std::string params, std::string rows) {
    return head + fields + "\n</FIELDS>" + params + "</METADATA>\n<ROWDATA>\n" + rows + "\n</ROWDATA></DATAPACKET>";
  };
  const std::string n = "<FIELD attrname=\"N\" fieldtype=\"i4\"/>";
  const std::string r8 = "<FIELD attrname=\"F\" fieldtype=\"r8\"/>";
  const std::string bin = "<FIELD attrname=\"X\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>";
  // One field and one row whose text for it is no value of its kind.
  auto notAValue = [&](const char* name, const std::string& field, const std::string& attr, const std::string& text,
                       const std::string& type) {
    return Malformed{name, packet(field, "<PARAMS/>", "<ROW " + attr + "=\"" + text + "\"/>"),
                     "Invalid XML data packet at line 6: \"" + text + "\" is not a value of field '" + attr + "' (" +
                         type + ")"};
  };
  return {
      {"UnclosedElement", "<DATAPACKET>\n<METADATA>",
       "Invalid XML data packet at line 2: Start-end tags mismatch"},
      {"ErrorLineCountsFromTheByteOrderMark",
       "\xEF\xBB\xBF" + packet(n, "<PARAMS/>", "<ROW N=\"x\"/>"),
       "Invalid XML data packet at line 6: \"x\" is not a value of field 'N' (i4)"},
      {"WrongRoot", "<ROOT/>", "Invalid XML data packet at line 1: the root element is not DATAPACKET"},
      {"NoMetadata", "<DATAPACKET Version=\"2.0\">\n</DATAPACKET>",
       "Invalid XML data packet at line 1: element DATAPACKET has no METADATA"},
      {"UnknownFieldType", packet("<FIELD attrname=\"N\" fieldtype=\"i5\"/>", "<PARAMS/>", ""),
       "Invalid XML data packet at line 3: field 'N' has an unknown fieldtype \"i5\""},
      {"ValueNotOfItsKind", packet(n, "<PARAMS/>", "<ROW N=\"1\"/>\n<ROW N=\"12x\"/>"),
       "Invalid XML data packet at line 7: \"12x\" is not a value of field 'N' (i4)"},
      notAValue("ValueOutOfRange", "<FIELD attrname=\"N\" fieldtype=\"i1\"/>", "N", "128", "i1"),
      notAValue("FloatWithTwoSigns", r8, "F", "+-1", "r8"),
      notAValue("FloatNotANumber", r8, "F", "nan", "r8"),
      notAValue("FloatInfinite", r8, "F", "-inf", "r8"),
      notAValue("Base64WithALoneCharacter", bin, "X", "AAAAA", "bin.hex"),
      notAValue("Base64PaddingAfterAWholeGroup", bin, "X", "AAAA=", "bin.hex"),
      notAValue("Base64PaddingTooShort", bin, "X", "AA=", "bin.hex"),
      notAValue("ImpossibleDate", "<FIELD attrname=\"D\" fieldtype=\"date\"/>", "D", "20260230", "date"),
      {"UnknownAttribute", packet(n, "<PARAMS/>", "<ROW M=\"1\"/>"),
       "Invalid XML data packet at line 6: ROW attribute \"M\" names no field"},
      {"UnknownEntity", packet("<FIELD attrname=\"S\" fieldtype=\"string\"/>", "<PARAMS/>", "<ROW S=\"a&nbsp;b\"/>"),
       "Invalid XML data packet at line 6: malformed character reference in field 'S'"},
      {"BadRowState", packet(n, "<PARAMS/>", "<ROW RowState=\"300\" N=\"1\"/>"),
       "Invalid XML data packet at line 6: RowState=\"300\" is not a row status"},
      {"ChangeLogNotTriples", packet(n, "<PARAMS CHANGE_LOG=\"1 0\"/>", ""),
       "Invalid XML data packet at line 4: CHANGE_LOG does not hold whole triples"},
      {"DefaultOrderNamesMissingField", packet(n, "<PARAMS DEFAULT_ORDER=\"2\"/>", ""),
       "Invalid XML data packet at line 4: DEFAULT_ORDER names field 2 of 1"},
      {"DecimalsBeyondAnyBcd", packet("<FIELD attrname=\"A\" fieldtype=\"fixed\" DECIMALS=\"4000000000\"/>", "<PARAMS/>", ""),
       "Invalid XML data packet at line 3: field 'A' has 4000000000 DECIMALS"},
      {"DuplicateAttrName", packet(n + n, "<PARAMS/>", ""),
       "Invalid XML data packet at line 3: two fields have the attrname \"N\""},
  };
}

// Many empty rows of a table with many fields: memory far beyond the packet.
std::string ManyEmptyRowsOfManyFields() {
  std::string fields;
  for (int f = 0; f < 2000; ++f) fields += "<FIELD attrname=\"F" + std::to_string(f) + "\" fieldtype=\"i8\"/>";
  std::string rows;
  for (int r = 0; r < 20000; ++r) rows += "<ROW/>";
  return "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields + "</FIELDS><PARAMS/></METADATA>\n<ROWDATA>" + rows +
         "</ROWDATA></DATAPACKET>";
}

TEST(OversizedPacket, RecordsThatWouldTakeFarMoreMemoryThanThePacketAreRefused) {
  std::string xml = ManyEmptyRowsOfManyFields();
  EXPECT_EQ(RejectionOf(xml), "Invalid XML data packet at line 2: 20000 rows of 2000 fields would take far more memory "
                              "than the packet's " + std::to_string(xml.size()) + " bytes");
}

class MalformedBinary : public testing::TestWithParam<Malformed> {};
TEST_P(MalformedBinary, IsRejectedWithItsExactError) { EXPECT_EQ(RejectionOf(GetParam().Bytes), GetParam().Error); }
INSTANTIATE_TEST_SUITE_P(Cases, MalformedBinary, testing::ValuesIn(BinaryCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

class MalformedXml : public testing::TestWithParam<Malformed> {};
TEST_P(MalformedXml, IsRejectedWithItsExactError) { EXPECT_EQ(RejectionOf(GetParam().Bytes), GetParam().Error); }
INSTANTIATE_TEST_SUITE_P(Cases, MalformedXml, testing::ValuesIn(XmlCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

engine::PacketContents SmallTable() {
  engine::PacketContents c = MakeContents({MakeField("KEYINTIME", FieldType::String, 19),
                                           MakeField("QTY", FieldType::Int, 4), MakeField("AT", FieldType::DateTime, 8),
                                           MakeField("NOTE", FieldType::Memo, 0, "Text")});
  for (int i = 0; i < 6; ++i) {
    c.Store.At(0).AppendBytes("2026/12/15 10:11:1" + std::to_string(i));
    c.Store.At(1).AppendInt(i * 1000);
    c.Store.At(2).AppendFloat(6.4e13 + i);
    c.Store.At(3).AppendBytes("memo \xA5\x5C");
  }
  return c;
}

TEST(TruncatedPacket, EveryProperPrefixOfABinaryPacketIsRejected) {
  std::string bytes = engine::WriteBinaryPacket(SmallTable());
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string prefix = bytes.substr(0, n);
    EXPECT_THROW(engine::ReadPacket(prefix.data(), prefix.size()), EDBClient) << "prefix of " << n << " bytes";
  }
}

TEST(TruncatedPacket, EveryProperPrefixOfAnXmlPacketIsRejected) {
  std::string bytes = engine::WriteXmlPacket(SmallTable(), true);
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string prefix = bytes.substr(0, n);
    EXPECT_THROW(engine::ReadPacket(prefix.data(), prefix.size()), EDBClient) << "prefix of " << n << " bytes";
  }
}

}  // namespace
}  // namespace enginetest
