// The table of damaged and hostile packets: truncation in every region,
// counts and lengths past the end or meant to make the reader allocate,
// unknown and mismatched types, object fields without their fields, bad
// change logs, broken UTF-8, malformed XML, entity tricks, deep nesting and
// values not of their kind. What writers were seen to produce reads (see
// OtherWritersPacketsTest.cpp).
#include "MalformedPackets.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "PacketBytes.h"
#include "engine/PacketFormat.h"

namespace enginetest {

namespace {

using engine::packet::FlagArray;
using engine::packet::FlagNested;
using engine::packet::FlagPseudo;
using engine::packet::FlagVarLength;
using engine::packet::MakeTypeWord;

// The string comes in by value, so the caller's packet stays whole and can be damaged again for
// the next case. `at` must lie inside the packet. Just one byte changes: a wider number such as
// the header size at byte 8 keeps its other bytes, so writing 16 there makes it read 16.
std::string WithByte(std::string bytes, size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

// ---------------------------------------------------------------- binary

// NAME (string, 1-byte prefix); descriptor at 24..36, dataset parameter
// count at 37, rows from 39.
BinaryFixture OneTextField(std::vector<std::string> rows = {}) {
  BinaryFixture p;
  // A descriptor takes 9 bytes besides its name. For NAME that is the length byte at 24, the name
  // at 25..28, the type word at 29..32 and four more bytes up to 36. Another name length would
  // move the later offsets in the expected messages.
  p.Descriptors = {Desc("NAME", TwString1)};
  p.Rows = std::move(rows);
  return p;
}

// One field of the given type word holding one raw value (at byte 38).
std::string OneValue(uint32_t typeWord, const std::string& value) {
  BinaryFixture p;
  p.Descriptors = {Desc("V", typeWord)};
  // The one-letter name makes the descriptor 10 bytes long, 24..33. The parameter count follows at
  // 34, the status at 36, the null bits at 37 and the value at 38. Cases about the type word are
  // refused at 24 before a value is read, so they may pass an empty or arbitrary one.
  p.Rows = {Status(0) + NullBits({0}) + value};
  return p.Build();
}

// One field whose descriptor carries the given parameter (at byte 34).
std::string OneParam(uint32_t typeWord, const std::string& param) {
  BinaryFixture p;
  // No rows are needed, since parameters belong to the metadata. The parameter starts at 34; with
  // the name SUBTYPE its type word lies at 42 and its value at 46. A value with a one-byte length
  // prefix therefore has its text at 47.
  p.Descriptors = {Desc("S", typeWord, 0, {param})};
  return p.Build();
}

// Builds tables inside tables: `depth` descriptors of N, the leaf, then one empty parameter count
// to end each level, innermost first. Each N takes 10 bytes, so with a depth of 17 the seventeenth
// starts at 24 + 16 * 10 = 184, the offset NestingTooDeep expects.
std::string NestedChain(int depth) {
  BinaryFixture p;
  std::string d;
  for (int i = 0; i < depth; ++i) d += Desc("N", FlagNested | MakeTypeWord(14, 1));
  // The innermost table needs a field of its own, because a nested table without fields is a
  // different error (NestedTableOfNoFields).
  d += Desc("LEAF", TwInt32);
  for (int i = 0; i < depth; ++i) d += Le16(0);
  p.Descriptors = {d};
  // The whole chain goes in as a single list entry, so the number of descriptors has to be given
  // by hand: the tables plus the leaf, 18 for a depth of 17.
  p.DescriptorCount = depth + 1;
  return p.Build();
}

// A packet with something in every region, laid out as:
//   0 header; 24 NAME (string) with parameter WIDTH at 37 (value at 47);
//   49 LINES (nested table) holding 63 Q (i2), its level's parameter count
//   at 73; 75 dataset parameter count; 77 DEFAULT_ORDER (count at 95,
//   element at 99); 101 the row: status, null bits, NAME at 103..106,
//   LINES' row count at 107, its row at 111 (Q at 113).
std::string EveryRegion() {
  // The cut cases in BinaryPackets are prefixes of this packet, and both their lengths and the
  // offsets in their messages follow from this layout. One more character in a name here shifts
  // what comes after it and breaks those cases.
  BinaryFixture p;
  // WIDTH fills bytes 37..48: a length byte, five letters, the type word and a two-byte value at
  // 47. A cut at 48 therefore leaves one of the value's two bytes.
  p.Descriptors = {Desc("NAME", TwString1, 0, {Param("WIDTH", MakeTypeWord(2, 2), Le16(20))}),
                   Desc("LINES", FlagNested | MakeTypeWord(14, 1)) + Desc("Q", TwInt16) + Le16(0)};
  // LINES and its field Q share one list entry, yet the header counts nested fields as well: NAME,
  // LINES and Q make three.
  p.DescriptorCount = 3;
  // The array flag puts a four-byte element count before the elements. The count 1 stands at 95
  // and its two-byte element at 99, so a cut at 100 leaves a count that the remaining byte cannot
  // satisfy.
  p.DatasetParams = {Param("DEFAULT_ORDER", MakeTypeWord(2, 2, FlagArray), Le32(1) + Le16(1))};
  // A nested row carries its own status and null bits, like an outer one. After the row count at
  // 107 they take bytes 111 and 112, which puts Q at 113 and ends the packet at 115.
  p.Rows = {Status(0) + NullBits({0, 0}) + Short("abc") + Le32(1) + Status(0) + NullBits({0}) + Le16(7)};
  return p.Build();
}

// Builds the binary cases in two steps: fixtures that need more than one changed byte are prepared
// first, then the table pairs the bytes with the full message. Where a count is damaged, the rest
// of the packet is kept plausible so that the intended check is the one that refuses it.
std::vector<MalformedPacket> BinaryPackets() {
  const std::string valid = OneTextField({Status(0) + NullBits({0}) + Short("B")}).Build();
  const std::string regions = EveryRegion();
  // Keeps bytes 0 to size - 1. The message gives the start of the piece being read, not the place
  // of the cut: cut(31) leaves two of the type word's four bytes and is reported at 29.
  auto cut = [&](size_t size) { return regions.substr(0, size); };
  // Two rows, the first long, so that the second can be cut short.
  const std::string twoRows =
      OneTextField({Status(0) + NullBits({0}) + Short("0123456789"), Status(0) + NullBits({0}) + Short("x")}).Build();

  BinaryFixture tooManyRows = OneTextField({Status(0) + NullBits({0}) + Short("B")});
  tooManyRows.RowCount = 1000;
  BinaryFixture missingDescriptor = OneTextField();
  // With one descriptor present, the reader takes the two zero bytes of the dataset parameter
  // count at 37 for the start of a second one. The first is an empty name, and the type word at 38
  // then finds one byte of the four it needs, hence the field name '' in the message.
  missingDescriptor.DescriptorCount = 2;
  BinaryFixture noFields;
  BinaryFixture hugeArray = OneTextField();
  // The count 0x10000000 is 268435456 elements of two bytes, with no element present. The
  // parameter starts at 39 and its name and type word take 18 bytes, so the count is reported at
  // 57.
  hugeArray.DatasetParams = {Param("DEFAULT_ORDER", 0x00820002, Le32(0x10000000))};
  BinaryFixture hugeNested;
  hugeNested.Descriptors = {Desc("N", FlagNested | MakeTypeWord(14, 0xFFFE))};
  // The header count is raised to 65535, enough for the table and its 65534 claimed fields. The
  // refusal then has to come from the bytes left in the packet and not from the header count.
  hugeNested.DescriptorCount = 0xFFFF;
  BinaryFixture emptyNested;
  emptyNested.Descriptors = {Desc("N", FlagNested | MakeTypeWord(14, 0)) + Le16(0)};
  BinaryFixture hugeNestedRows;
  hugeNestedRows.Descriptors = {Desc("N", FlagNested | MakeTypeWord(14, 1)) + Desc("I", TwInt32) + Le16(0)};
  hugeNestedRows.DescriptorCount = 2;
  hugeNestedRows.Rows = {Status(0) + NullBits({0}) + Le32(0x10000000)};
  BinaryFixture hugeBlob;
  hugeBlob.Descriptors = {Desc("B", TwBlob)};
  // The length is the largest positive 32-bit number, and no data follows it. It occupies 38..41,
  // so the missing data is reported at 42.
  hugeBlob.Rows = {Status(0) + NullBits({0}) + Le32(0x7FFFFFFF)};
  BinaryFixture logOutOfRange = OneTextField({Status(4) + NullBits({0}) + Short("B")});
  // The leading 3 counts integers, not entries: together they form one triple. It names row 5 with
  // original 0, while the packet stores a single row.
  logOutOfRange.DatasetParams = {Param("CHANGE_LOG", 0x00820004, Le32(3) + Le32(5) + Le32(0) + Le32(4))};
  BinaryFixture logCycle = OneTextField({Status(8) + NullBits({0}) + Short("A"), Status(8) + NullBits({0}) + Short("B")});
  // Six integers form two triples: row 1 has row 2 as its original, and row 2 has row 1. Both rows
  // exist, so the range check passes and only following the links reveals the loop.
  logCycle.DatasetParams = {
      Param("CHANGE_LOG", 0x00820004, Le32(6) + Le32(1) + Le32(2) + Le32(8) + Le32(2) + Le32(1) + Le32(8))};
  BinaryFixture textOrder = OneTextField();
  // The element is the text "1", which would name an existing field if it were a number. It is the
  // parameter's type that gets refused.
  textOrder.DatasetParams = {Param("DEFAULT_ORDER", MakeTypeWord(9, 1, FlagArray | FlagVarLength), Le32(1) + Short("1"))};
  BinaryFixture badBcd;
  badBcd.Descriptors = {Desc("A", MakeTypeWord(5, 34))};
  // The byte 0xAB holds the digits A and B, both above nine. The length 3 must be given because
  // the literal contains a zero byte, which would otherwise end the string early; the fifteen
  // zeros bring the value to 18 bytes.
  badBcd.Rows = {Status(0) + NullBits({0}) + std::string("\x04\x00\xAB", 3) + std::string(15, '\0')};
  BinaryFixture badStamp;
  badStamp.Descriptors = {Desc("S", MakeTypeWord(17, 16))};
  // The fields are year, month, day, hour, minute and second, two bytes each, then a four-byte
  // fraction: 16 bytes, the width in the type word. Month 13 is the one impossible part.
  badStamp.Rows = {Status(0) + NullBits({0}) + Le16(2026) + Le16(13) + Le16(1) + Le16(0) + Le16(0) + Le16(0) + Le32(0)};
  BinaryFixture hugeDecimals;
  hugeDecimals.Descriptors = {Desc("A", MakeTypeWord(5, 34), 0, {Param("DECIMALS", TwInt32, Le32(0x7FFFFFFF))})};
  BinaryFixture emptyObject;
  emptyObject.Descriptors = {Desc("Name", MakeTypeWord(12, 0, FlagPseudo))};
  BinaryFixture objectPastHeader;
  // An object field claims the descriptors that follow it. Name claims two, but the header counts
  // two in all, Name included, so just one is left for it.
  objectPastHeader.Descriptors = {Desc("Name", MakeTypeWord(12, 2, FlagPseudo)), Desc("Last", TwString1)};
  BinaryFixture objectOfUnknownField;
  // The object's own count is right here; the fault lies in its second field. Name and Last take
  // 13 bytes each, which puts First at 24 + 26 = 50, and the message gives its name with the
  // object's in front.
  objectOfUnknownField.Descriptors = {Desc("Name", MakeTypeWord(12, 2, FlagPseudo)), Desc("Last", TwString1),
                                      Desc("First", 0x00130004)};
  // LINES holds two fields: the object O and A; O claims A and B.
  BinaryFixture objectPastNested;
  objectPastNested.Descriptors = {Desc("LINES", FlagNested | MakeTypeWord(14, 2)) +
                                  Desc("O", MakeTypeWord(12, 2, FlagPseudo)) + Desc("A", TwInt32) + Desc("B", TwInt32)};
  // The count of 4 covers B too, so the header would allow O its two fields. The limit that
  // refuses it is that of LINES, which has just one field left after O.
  objectPastNested.DescriptorCount = 4;
  BinaryFixture orderOnObject;
  orderOnObject.Descriptors = {Desc("Name", MakeTypeWord(12, 1, FlagPseudo)), Desc("Last", TwString1)};
  // The order names field 1, and object fields take part in that numbering, so it means Name and
  // not Last.
  orderOnObject.DatasetParams = {Param("DEFAULT_ORDER", MakeTypeWord(2, 2, FlagArray), Le32(1) + Le16(1))};
  BinaryFixture deepObjects;
  // Each object claims one field, the descriptor after it, so seventeen in a row nest seventeen
  // deep and V gives the last one its field. At 10 bytes each the seventeenth starts at 184, and
  // the message spells out its path of seventeen names.
  for (int i = 0; i < 17; ++i) deepObjects.Descriptors.push_back(Desc("O", MakeTypeWord(12, 1, FlagPseudo)));
  deepObjects.Descriptors.push_back(Desc("V", TwInt32));

  const std::string at = "Invalid data packet at byte ";
  // The date cases sit just outside the accepted range. Day 1 is 0001-01-01 and day 3652059 is
  // 9999-12-31, so 0 and 3652060 are refused. A day has 24 * 60 * 60 * 1000 = 86400000
  // milliseconds, which is already too late for a time. A date and time counts milliseconds with
  // day 1 starting at 86400000.0, so 86399999.0 falls just before it. NaN and infinity are given
  // as bit patterns.
  return {
      // Not a packet at all.
      {"Empty", "", "Invalid data packet: too short to be a data packet"},
      {"NeitherForm", "GARBAGE!", "Invalid data packet: neither a binary packet (96 19 E0 BD) nor an XML packet ('<')"},
      {"SignatureOffByOne", WithByte(valid, 3, '\xBE'),
       "Invalid data packet: neither a binary packet (96 19 E0 BD) nor an XML packet ('<')"},
      {"Utf16XmlPacket", std::string("\xFF\xFE<\0D\0", 6),
       "Invalid data packet: neither a binary packet (96 19 E0 BD) nor an XML packet ('<')"},
      {"FutureVersion", WithByte(valid, 4, 4), at + "4: unsupported version 4.0"},
      {"HeaderSizeTooSmall", WithByte(valid, 8, 16), at + "8: header size 16 lies outside the packet"},
      {"RowOffsetInsideMetadata", WithByte(valid, 22, 30),
       at + "22: first row offset 30 lies inside the metadata or past the end"},
      {"NoFields", noFields.Build(), at + "12: the packet describes no fields"},

      // Cut short in every region.
      {"CutInHeader", valid.substr(0, 10), at + "0: the header runs past the end of the packet (24 bytes needed, 10 left)"},
      {"CutInFieldName", cut(27), at + "25: field name runs past the end of the packet (4 bytes needed, 2 left)"},
      {"CutInTypeWord", cut(31),
       at + "29: field descriptor 'NAME' runs past the end of the packet (4 bytes needed, 2 left)"},
      {"CutInFieldParameter", cut(48),
       at + "47: parameter 'WIDTH' of field 'NAME' runs past the end of the packet (2 bytes needed, 1 left)"},
      {"CutInNestedFields", cut(66), at + "49: nested table 'LINES' has 1 fields, more than the packet holds"},
      {"CutInNestedLevelParameters", cut(74),
       at + "73: parameters of nested table 'LINES' runs past the end of the packet (2 bytes needed, 1 left)"},
      {"CutInDatasetParameterCount", cut(76),
       at + "75: dataset parameters runs past the end of the packet (2 bytes needed, 1 left)"},
      {"CutInDatasetParameter", cut(100),
       at + "95: parameter 'DEFAULT_ORDER' of the packet counts 1 elements, more than the packet holds"},
      {"CutBeforeTheRows", cut(101), at + "14: the header counts 1 rows, more than the packet holds"},
      {"CutInValue", cut(105), at + "104: value of field 'NAME' runs past the end of the packet (3 bytes needed, 1 left)"},
      {"CutInNestedRowCount", cut(109),
       at + "107: value of field 'LINES' runs past the end of the packet (4 bytes needed, 2 left)"},
      {"CutInNestedRow", cut(113), at + "113: value of field 'Q' runs past the end of the packet (2 bytes needed, 0 left)"},
      {"CutInRowStatus", twoRows.substr(0, 52),
       at + "52: row status runs past the end of the packet (1 bytes needed, 0 left)"},
      {"CutInNullBits", twoRows.substr(0, 53),
       at + "53: null bits of a row runs past the end of the packet (1 bytes needed, 0 left)"},

      // Counts and lengths past the end, and counts meant to make the reader allocate.
      {"DescriptorCountPastTheEnd", missingDescriptor.Build(),
       at + "38: field descriptor '' runs past the end of the packet (4 bytes needed, 1 left)"},
      {"RowCountPastTheEnd", tooManyRows.Build(), at + "14: the header counts 1000 rows, more than the packet holds"},
      {"StringPastTheEnd", OneTextField({Status(0) + NullBits({0}) + "\x09" + "abc"}).Build(),
       at + "42: value of field 'NAME' runs past the end of the packet (9 bytes needed, 3 left)"},
      {"BlobPastTheEnd", hugeBlob.Build(),
       at + "42: value of field 'B' runs past the end of the packet (2147483647 bytes needed, 0 left)"},
      {"ParameterPastTheEnd", OneParam(TwString1, Param("SUBTYPE", TwString1, "\xC8" "Text")),
       at + "47: parameter 'SUBTYPE' of field 'S' runs past the end of the packet (200 bytes needed, 6 left)"},
      {"ArrayCountPastTheEnd", hugeArray.Build(),
       at + "57: parameter 'DEFAULT_ORDER' of the packet counts 268435456 elements, more than the packet holds"},
      {"NestedTableOfNoFields", emptyNested.Build(), at + "24: nested table 'N' has no fields"},
      {"NestedFieldsPastTheEnd", hugeNested.Build(), at + "24: nested table 'N' has 65534 fields, more than the packet holds"},
      {"NestedRowsPastTheEnd", hugeNestedRows.Build(),
       at + "50: nested table 'N' counts 268435456 rows, more than the packet holds"},

      // Unknown and mismatched type codes.
      {"UnknownTypeCode", OneValue(0x00130004, ""),
       at + "24: field 'V' has a type word $00130004 that the engine cannot read"},
      {"DateOfEightBytes", OneValue(0x00060008, Le64(0)),
       at + "24: field 'V' has a type word $00060008 that the engine cannot read"},
      {"BooleanOfVariableLength", OneValue(0x00430002, Le16(0)),
       at + "24: field 'V' has a type word $00430002 that the engine cannot read"},
      {"ArrayField", OneValue(MakeTypeWord(1, 4, FlagArray), Le32(0)),
       at + "24: field 'V' has a type word $00810004 that the engine cannot read"},
      {"BadLengthPrefixWidth", OneParam(TwString1, Param("SUBTYPE", 0x00490003, "abc")),
       at + "46: parameter 'SUBTYPE' of field 'S' has a length prefix of 3 bytes"},
      {"WidthAsText", OneParam(TwString1, Param("WIDTH", TwString1, Short("20"))),
       at + "34: parameter 'WIDTH' of field 'S' is not an integer"},
      {"SubtypeAsInteger", OneParam(TwString1, Param("SUBTYPE", TwInt32, Le32(1))),
       at + "34: parameter SUBTYPE of field 'S' is not a text"},
      {"DefaultOrderAsText", textOrder.Build(), at + "39: parameter 'DEFAULT_ORDER' is not a list of integers"},
      {"DecimalsBeyondAnyBcd", hugeDecimals.Build(), at + "34: field 'A' has 2147483647 DECIMALS"},

      // Object fields whose fields are missing or malformed.
      {"ObjectFieldWithoutFields", emptyObject.Build(), at + "24: object field 'Name' has no fields"},
      {"ObjectFieldsPastTheHeaderCount", objectPastHeader.Build(),
       at + "24: object field 'Name' has 2 fields, more than the header counts"},
      {"ObjectFieldOfAFieldOfUnknownType", objectOfUnknownField.Build(),
       at + "50: field 'Name.First' has a type word $00130004 that the engine cannot read"},
      {"ObjectFieldsPastItsNestedTable", objectPastNested.Build(),
       at + "38: object field 'O' has 2 fields, more than its nested table holds"},
      {"DefaultOrderNamesAnObjectField", orderOnObject.Build(),
       at + "52: parameter 'DEFAULT_ORDER' names object field 'Name', which holds no value"},
      {"ObjectsNestedTooDeep", deepObjects.Build(),
       at + "184: object field 'O.O.O.O.O.O.O.O.O.O.O.O.O.O.O.O.O' lies deeper than 16 levels"},

      // The change log.
      {"ChangeLogNamesMissingRow", logOutOfRange.Build(), at + "39: CHANGE_LOG entry 1 names row 5 (original 0) of 1 stored rows"},
      {"ChangeLogCycle", logCycle.Build(), at + "39: CHANGE_LOG links row 1 back to itself"},

      // Deep nesting.
      {"NestingTooDeep", NestedChain(17), at + "184: nested table 'N' lies deeper than 16 levels"},

      // Values not of their field's kind.
      {"BcdDigitAboveNine", badBcd.Build(), at + "38: field 'A' holds a malformed BCD value"},
      {"ImpossibleSqlTimeStamp", badStamp.Build(), at + "38: field 'S' holds an impossible SQL timestamp"},
      {"DayNumberZero", OneValue(TwDate, Le32(0)), at + "38: field 'V' holds an impossible date (day number 0)"},
      {"DayNumberAfterYear9999", OneValue(TwDate, Le32(3652060)),
       at + "38: field 'V' holds an impossible date (day number 3652060)"},
      {"DayNumberNegative", OneValue(TwDate, Le32(0x80000000)),
       at + "38: field 'V' holds an impossible date (day number -2147483648)"},
      {"TimeAtTheEndOfTheDay", OneValue(TwTime, Le32(86400000)),
       at + "38: field 'V' holds an impossible time (86400000 milliseconds)"},
      {"TimeNegative", OneValue(TwTime, Le32(0xFFFFFFFF)), at + "38: field 'V' holds an impossible time (-1 milliseconds)"},
      {"DateTimeBeforeDayOne", OneValue(TwDateTime, F64(86399999.0)), at + "38: field 'V' holds an impossible date and time"},
      {"DateTimeAfterYear9999", OneValue(TwDateTime, F64(3652060.0 * 86400000.0)),
       at + "38: field 'V' holds an impossible date and time"},
      {"DateTimeNotANumber", OneValue(TwDateTime, Le64(0x7FF8000000000000ull)),
       at + "38: field 'V' holds an impossible date and time"},
      {"DateTimeInfinite", OneValue(TwDateTime, Le64(0xFFF0000000000000ull)),
       at + "38: field 'V' holds an impossible date and time"},
  };
}

// ---------------------------------------------------------------- XML

const std::string Plain = "<?xml version=\"1.0\" standalone=\"yes\"?>\n";
// Names the encoding that Plain leaves out, for the cases about broken UTF-8. Like Plain it ends
// in a line break, so the line numbers in the expected messages hold for both.
const std::string Utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Fields on line 3, parameters on line 4, rows on line 6.
std::string XmlPacket(const std::string& declaration, const std::string& fields, const std::string& params,
                      const std::string& rows) {
  return declaration + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>\n" + fields + "\n</FIELDS>" + params +
         "</METADATA>\n<ROWDATA>\n" + rows + "\n</ROWDATA></DATAPACKET>";
}
// The form for packets whose declaration does not matter. The number of strings selects it, so a
// declaration passed along with just two others would be taken for the fields.
std::string XmlPacket(const std::string& fields, const std::string& params, const std::string& rows) {
  return XmlPacket(Plain, fields, params, rows);
}

// Nested tables `depth` deep, all on line 3.
std::string XmlNestedChain(int depth) {
  std::string fields;
  for (int i = 0; i < depth; ++i) fields += "<FIELD attrname=\"N\" fieldtype=\"nested\"><FIELDS>";
  // Gives the innermost table a field, since a nested table without any is refused with a message
  // of its own.
  fields += "<FIELD attrname=\"LEAF\" fieldtype=\"i4\"/>";
  for (int i = 0; i < depth; ++i) fields += "</FIELDS><PARAMS/></FIELD>";
  return XmlPacket(fields, "<PARAMS/>", "");
}

// Many empty rows of a table with many fields: memory far beyond the packet.
std::string ManyEmptyRowsOfManyFields() {
  // 20000 rows of 2000 fields make 40 million values, 320 million bytes at eight bytes each, from
  // a packet of about 199 thousand bytes. An empty row costs six characters, so a check against
  // the packet's length alone would let the row count pass.
  std::string fields;
  for (int f = 0; f < 2000; ++f) fields += "<FIELD attrname=\"F" + std::to_string(f) + "\" fieldtype=\"i8\"/>";
  std::string rows;
  for (int r = 0; r < 20000; ++r) rows += "<ROW/>";
  return "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields + "</FIELDS><PARAMS/></METADATA>\n<ROWDATA>" + rows +
         "</ROWDATA></DATAPACKET>";
}

// A nested table of many fields, and many records that each hold a row of
// it: its rows' memory and time far beyond the packet.
std::string ManyRecordsOfANestedTableOfManyFields() {
  // Here the outer table has a single field, so rows times fields looks harmless at that level.
  // The cost is in the nested rows: 5000 of them with 2000 fields are 10 million values. The
  // expected message holds the packet's size as a literal, 78890 bytes of fields, 125000 of rows
  // and 179 around them, 204069 in all, so changing a count or a tag here means changing that
  // text.
  std::string fields;
  for (int f = 0; f < 2000; ++f) fields += "<FIELD attrname=\"F" + std::to_string(f) + "\" fieldtype=\"i8\"/>";
  std::string rows;
  for (int r = 0; r < 5000; ++r) rows += "<ROW><D><ROWD/></D></ROW>";
  return "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"D\" fieldtype=\"nested\"><FIELDS>" + fields +
         "</FIELDS><PARAMS/></FIELD></FIELDS><PARAMS/></METADATA>\n<ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// Entities defined in a document type, each ten times the one before.
std::string BillionLaughs() {
  std::string doctype = "<!DOCTYPE DATAPACKET [\n<!ENTITY lol \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    doctype += "<!ENTITY lol" + std::to_string(i) + " \"";
    // The first entity is called lol, without a number, so lol1 has to refer to &lol; and not to
    // &lol0;. Fully expanded, lol9 would be 10^9 times three letters, three billion bytes.
    for (int k = 0; k < 10; ++k) doctype += "&lol" + (i > 1 ? std::to_string(i - 1) : std::string()) + ";";
    doctype += "\">";
  }
  doctype += "\n]>\n";
  return Plain + doctype +
         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"S\" fieldtype=\"string\"/></FIELDS>"
         "<PARAMS/></METADATA>\n<ROWDATA><ROW S=\"&lol9;\"/></ROWDATA></DATAPACKET>";
}

// Builds the XML cases from a few field definitions and three helpers that derive the message from
// the same arguments as the packet. Cases that do not go through XmlPacket lay out their own
// lines, so their line numbers are written out by hand.
std::vector<MalformedPacket> XmlPackets() {
  const std::string n = "<FIELD attrname=\"N\" fieldtype=\"i4\"/>";
  const std::string s = "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"20\"/>";
  const std::string r8 = "<FIELD attrname=\"F\" fieldtype=\"r8\"/>";
  // The values tried against X are judged as base64, whatever the name of the fieldtype suggests:
  // a lone fifth character, padding after a complete group, and one padding sign where two are
  // needed.
  const std::string bin = "<FIELD attrname=\"X\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>";
  const std::string at3 = "Invalid XML data packet at line 3: ";
  const std::string at6 = "Invalid XML data packet at line 6: ";
  // One field and one row whose text for it is no value of its kind.
  auto notAValue = [&](const char* name, const std::string& field, const std::string& attr, const std::string& text,
                       const std::string& type) {
    // `attr` must be the attrname inside `field`, because it serves both as the row's attribute
    // and as the name in the message; another name would be refused as an unknown attribute. The
    // numeric cases lie just past a limit: 128 for i1, whose largest value is 127, and
    // 9223372036854775808 for i8, which is 2^63.
    return MalformedPacket{name, XmlPacket(field, "<PARAMS/>", "<ROW " + attr + "=\"" + text + "\"/>"),
                           at6 + "\"" + text + "\" is not a value of field '" + attr + "' (" + type + ")"};
  };
  // One string value that is a trick with references.
  auto reference = [&](const char* name, const std::string& text) {
    // The text goes into the attribute as it stands, without escaping, so it must not contain a
    // double quote or the packet would fail as malformed XML instead.
    return MalformedPacket{name, XmlPacket(s, "<PARAMS/>", "<ROW S=\"" + text + "\"/>"),
                           at6 + "malformed character reference in field 'S'"};
  };
  // One string value in a UTF-8 document that holds bytes which are no UTF-8.
  auto notUtf8 = [&](const char* name, const std::string& text) {
    // Uses the declaration that names UTF-8, so that the bytes contradict what the document says
    // of itself. They include an overlong form, a continuation byte on its own, an encoded
    // surrogate and a code point above U+10FFFF.
    return MalformedPacket{name, XmlPacket(Utf8, s, "<PARAMS/>", "<ROW S=\"" + text + "\"/>"),
                           at6 + "field 'S' holds text that is not well-formed UTF-8"};
  };
  // XmlCutInsideTheRows searches this text for the second row and keeps seven more characters,
  // `<ROW N=`, so the packet ends just before the opening quote. The search depends on the second
  // row starting with N="2".
  const std::string valid = XmlPacket(n + s, "<PARAMS/>", "<ROW N=\"1\" S=\"a\"/><ROW N=\"2\" S=\"b\"/>");
  // Kept in a variable because the case needs it twice, as the packet and for the size in its
  // message. That message therefore follows changes to the generator.
  const std::string huge = ManyEmptyRowsOfManyFields();

  return {
      // Malformed XML.
      {"XmlCutInsideTheRows", valid.substr(0, valid.find("<ROW N=\"2\"") + 7),
       "Invalid XML data packet at line 6: Error parsing element attribute"},
      {"UnclosedElement", "<DATAPACKET>\n<METADATA>", "Invalid XML data packet at line 2: Start-end tags mismatch"},
      {"MismatchedEndTag", XmlPacket(n, "<PARAMS/>", "<ROW N=\"1\"></ROWS>"),
       "Invalid XML data packet at line 6: Start-end tags mismatch"},
      {"AttributeWithoutQuotes", XmlPacket(n, "<PARAMS/>", "<ROW N=1/>"),
       "Invalid XML data packet at line 6: Error parsing element attribute"},
      {"WrongRoot", "<ROOT/>", "Invalid XML data packet at line 1: the root element is not DATAPACKET"},
      {"NoMetadata", "<DATAPACKET Version=\"2.0\">\n</DATAPACKET>",
       "Invalid XML data packet at line 1: element DATAPACKET has no METADATA"},
      {"UnexpectedElementInRowData", XmlPacket(n, "<PARAMS/>", "<ROW N=\"1\"/><RECORD N=\"2\"/>"),
       at6 + "unexpected element RECORD in ROWDATA"},
      {"DuplicateAttribute", XmlPacket(n, "<PARAMS/>", "<ROW N=\"1\" N=\"2\"/>"), at6 + "ROW attribute \"N\" appears twice"},
      {"UnknownAttribute", XmlPacket(n, "<PARAMS/>", "<ROW M=\"1\"/>"), at6 + "ROW attribute \"M\" names no field"},
      {"FieldWithoutAttrName", XmlPacket("<FIELD fieldtype=\"i4\"/>", "<PARAMS/>", ""), at3 + "FIELD without attrname"},
      {"DuplicateAttrName", XmlPacket(n + n, "<PARAMS/>", ""), at3 + "two fields have the attrname \"N\""},
      {"UnknownFieldType", XmlPacket("<FIELD attrname=\"N\" fieldtype=\"i5\"/>", "<PARAMS/>", ""),
       at3 + "field 'N' has an unknown fieldtype \"i5\""},
      {"WidthNotANumber", XmlPacket("<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"-1\"/>", "<PARAMS/>", ""),
       at3 + "WIDTH=\"-1\" is not a number"},
      {"XmlDecimalsBeyondAnyBcd", XmlPacket("<FIELD attrname=\"A\" fieldtype=\"fixed\" DECIMALS=\"4000000000\"/>", "<PARAMS/>", ""),
       at3 + "field 'A' has 4000000000 DECIMALS"},
      {"BadRowState", XmlPacket(n, "<PARAMS/>", "<ROW RowState=\"300\" N=\"1\"/>"),
       at6 + "RowState=\"300\" is not a row status"},
      {"ChangeLogNotTriples", XmlPacket(n, "<PARAMS CHANGE_LOG=\"1 0\"/>", ""),
       "Invalid XML data packet at line 4: CHANGE_LOG does not hold whole triples"},
      {"DefaultOrderNamesMissingField", XmlPacket(n, "<PARAMS DEFAULT_ORDER=\"2\"/>", ""),
       "Invalid XML data packet at line 4: DEFAULT_ORDER names field 2 of 1"},

      // Counts meant to make the reader allocate.
      {"ManyEmptyRowsOfManyFields", huge,
       "Invalid XML data packet at line 2: 20000 rows of 2000 fields would take far more memory than the packet's " +
           std::to_string(huge.size()) + " bytes"},

      // Entity tricks.
      reference("UnknownEntity", "a&nbsp;b"),
      {"BillionLaughs", BillionLaughs(), "Invalid XML data packet at line 6: malformed character reference in field 'S'"},
      {"ExternalEntity",
       Plain + "<!DOCTYPE DATAPACKET [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
               "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + s + "</FIELDS><PARAMS/></METADATA>\n"
               "<ROWDATA><ROW S=\"&x;\"/></ROWDATA></DATAPACKET>",
       "Invalid XML data packet at line 4: malformed character reference in field 'S'"},
      reference("NulReference", "a&#0;b"),
      reference("SurrogateReference", "&#xD800;"),
      reference("ReferenceBeyondUnicode", "&#x110000;"),
      reference("ReferenceOverflowingItsNumber", "&#99999999999;"),
      reference("ReferenceWithoutSemicolon", "a&amp b"),
      {"ReferenceInFieldName", XmlPacket("<FIELD attrname=\"A\" fieldname=\"&#0;\" fieldtype=\"i4\"/>", "<PARAMS/>", ""),
       at3 + "malformed character reference in \"&#0;\""},

      // Broken UTF-8.
      notUtf8("Utf8OverlongSolidus", "a\xC0\xAF"),
      notUtf8("Utf8LoneContinuationByte", "\x80"),
      notUtf8("Utf8EncodedSurrogate", "\xED\xA0\x80"),
      notUtf8("Utf8BeyondUnicode", "\xF4\x90\x80\x80"),
      notUtf8("Big5UnderAUtf8Declaration", "\xA5\x5C\xA4\xD2"),
      {"Utf8BrokenFieldName", XmlPacket(Utf8, "<FIELD attrname=\"N\xFF\" fieldtype=\"i4\"/>", "<PARAMS/>", ""),
       at3 + "a FIELD attribute is not well-formed UTF-8"},

      // Deep nesting.
      {"XmlNestingTooDeep", XmlNestedChain(17), at3 + "nested table 'N' lies deeper than 16 levels"},
      {"NestedFieldOfUnknownType",
       XmlPacket("<FIELD attrname=\"D\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"Q\" fieldtype=\"int\"/>"
                 "</FIELDS><PARAMS/></FIELD>",
                 "<PARAMS/>", ""),
       at3 + "field 'Q' has an unknown fieldtype \"int\""},
      {"NestedTablesOfManyFieldsInManyRecords", ManyRecordsOfANestedTableOfManyFields(),
       "Invalid XML data packet at line 2: nested table rows of 2000 fields would take far more memory than the "
       "packet's 204069 bytes"},
      {"XmlNestedTableOfNoFields",
       XmlPacket("<FIELD attrname=\"D\" fieldtype=\"nested\"><FIELDS/><PARAMS/></FIELD>", "<PARAMS/>", ""),
       at3 + "nested table 'D' has no fields"},
      {"NestedRowInAValueOfItsKind",
       XmlPacket("<FIELD attrname=\"D\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"Q\" fieldtype=\"i2\"/>"
                 "</FIELDS><PARAMS/></FIELD>",
                 "<PARAMS/>", "<ROW><D><ROWD Q=\"q\"/></D></ROW>"),
       at6 + "\"q\" is not a value of field 'Q' (i2)"},

      // Values not of their field's kind.
      {"ValueNotOfItsKind", XmlPacket(n, "<PARAMS/>", "<ROW N=\"1\"/>\n<ROW N=\"12x\"/>"),
       "Invalid XML data packet at line 7: \"12x\" is not a value of field 'N' (i4)"},
      {"ErrorLineCountsFromTheByteOrderMark", "\xEF\xBB\xBF" + XmlPacket(n, "<PARAMS/>", "<ROW N=\"x\"/>"),
       at6 + "\"x\" is not a value of field 'N' (i4)"},
      notAValue("BlankInsideANumber", n, "N", "1 2", "i4"),
      notAValue("ValueOutOfRange", "<FIELD attrname=\"N\" fieldtype=\"i1\"/>", "N", "128", "i1"),
      notAValue("UnsignedNegative", "<FIELD attrname=\"U\" fieldtype=\"ui1\"/>", "U", "-1", "ui1"),
      notAValue("Int64Overflow", "<FIELD attrname=\"N\" fieldtype=\"i8\"/>", "N", "9223372036854775808", "i8"),
      notAValue("FloatWithTwoSigns", r8, "F", "+-1", "r8"),
      notAValue("FloatNotANumber", r8, "F", "nan", "r8"),
      notAValue("FloatInfinite", r8, "F", "-inf", "r8"),
      notAValue("BooleanYes", "<FIELD attrname=\"B\" fieldtype=\"boolean\"/>", "B", "yes", "boolean"),
      notAValue("Base64WithALoneCharacter", bin, "X", "AAAAA", "bin.hex"),
      notAValue("Base64PaddingAfterAWholeGroup", bin, "X", "AAAA=", "bin.hex"),
      notAValue("Base64PaddingTooShort", bin, "X", "AA=", "bin.hex"),
      notAValue("ImpossibleDate", "<FIELD attrname=\"D\" fieldtype=\"date\"/>", "D", "20260230", "date"),
      notAValue("XmlTimeAtTheEndOfTheDay", "<FIELD attrname=\"T\" fieldtype=\"time\"/>", "T", "24:00:00000", "time"),
      notAValue("DateTimeInMonth13", "<FIELD attrname=\"T\" fieldtype=\"dateTime\"/>", "T", "20261301T00:00:00000",
                "dateTime"),
  };
}

}  // namespace

// Tells the two forms apart by content, since the cases do not record their form. A packet that is
// neither, such as the empty or the UTF-16 one, gets .cds.
std::string MalformedPacket::Extension() const {
  size_t first = Bytes.find_first_not_of(" \t\r\n");
  // A byte order mark is enough by itself, because it comes before the '<' and is not among the
  // blanks skipped above. The test against npos has to come first: an empty or blank packet has no
  // character to look at.
  bool xml = Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 || (first != std::string::npos && Bytes[first] == '<');
  return xml ? ".xml" : ".cds";
}

// Returns the binary cases followed by the XML ones. Each call builds the table anew, large
// packets included. A case's name serves as a test name and a file name, so it must be unique and
// made of letters, digits and underscores, as GoogleTest requires.
std::vector<MalformedPacket> MalformedPackets() {
  std::vector<MalformedPacket> all = BinaryPackets();
  // The list returned by XmlPackets lives until the loop ends and is used nowhere else, so its
  // packets can be moved out instead of copied.
  for (MalformedPacket& p : XmlPackets()) all.push_back(std::move(p));
  return all;
}

// Writes one file per case and then expected.tsv, which has a line for each: file name, tab,
// message. The reader splits at the first tab and at line ends, so a message must not contain a
// line break. Existing files of the same names are replaced; others in the folder are left alone.
void WriteMalformedPackets(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::string expected;
  for (const MalformedPacket& p : MalformedPackets()) {
    std::string file = p.Name + p.Extension();
    // Binary mode keeps the bytes exact; in text mode Windows would turn each line feed into two
    // characters, which changes the packet and its offsets.
    std::ofstream out(std::filesystem::path(folder) / file, std::ios::binary | std::ios::trunc);
    // The length is passed explicitly because binary packets contain zero bytes. The empty case
    // writes nothing and still leaves a file.
    out.write(p.Bytes.data(), std::streamsize(p.Bytes.size()));
    // A stream that could not be opened stays in its failed state, so this one test covers the
    // opening as well as the write.
    if (!out) throw std::runtime_error("cannot write " + file + " in " + folder);
    expected += file + "\t" + p.Error + "\n";
  }
  // The index comes after the packets, so an error thrown while writing one of them leaves no new
  // index that names files which were not written.
  std::ofstream index(std::filesystem::path(folder) / "expected.tsv", std::ios::binary | std::ios::trunc);
  index << expected;
  if (!index) throw std::runtime_error("cannot write expected.tsv in " + folder);
}

}  // namespace enginetest
