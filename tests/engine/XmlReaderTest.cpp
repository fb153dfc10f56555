// XML packets as other writers make them: encodings, character references,
// white space and comments, field names, row states and value forms.
#include "EngineTestSupport.h"
#include "engine/DayNumbers.h"
#include "engine/PacketValueText.h"

namespace enginetest {
namespace {

// Nothing is escaped or checked on the way, so the tests pass markup and raw bytes exactly as
// another writer would have stored them. A byte order mark has to be put in front by the caller,
// with an empty declaration.
std::string Packet(const std::string& declaration, const std::string& fields, const std::string& params,
                   const std::string& rows) {
  return declaration + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields + "</FIELDS>" + params +
         "</METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// Names no encoding, in which case the tests expect the bytes of the text to be taken as code page
// 950.
const std::string Plain = "<?xml version=\"1.0\" standalone=\"yes\"?>";
const std::string Utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
const std::string NameField = "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"20\"/>";

// The bytes are copied into a string within the same expression, while the temporary table still
// exists.
std::string FirstName(const std::string& packet) { return std::string(LoadTable(packet)->GetValue(0, 0).Bytes); }

// Packet holds raw bytes in the encoding under test, whereas Expected is the same text after
// conversion, so the two differ in length for UTF-8 cases: E4 B8 AD becomes A4 A4.
struct EncodingCase {
  const char* Name;
  std::string Packet;
  std::string Expected;  // code page 950
};

class XmlEncoding : public testing::TestWithParam<EncodingCase> {};
TEST_P(XmlEncoding, TextEndsUpInCodePage950) { EXPECT_EQ(FirstName(GetParam().Packet), GetParam().Expected); }
// A character that the code page lacks becomes a single question mark, not one for each of its
// four UTF-8 bytes. The literal is split before "b" because b is a hex digit and would be read as
// part of the escape. References name Unicode characters whatever the document's encoding:
// &#x4E2D; and &#20013; are the same character and both give A4 A4.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlEncoding,
    testing::Values(
        EncodingCase{"Utf8Declared", Packet(Utf8, NameField, "<PARAMS/>", "<ROW NAME=\"\xE5\x8A\x9F\xE5\xA4\xAB\"/>"),
                     "\xA5\x5C\xA4\xD2"},
        EncodingCase{"Utf8ByByteOrderMark",
                     "\xEF\xBB\xBF" + Packet("", NameField, "<PARAMS/>", "<ROW NAME=\"\xE4\xB8\xAD\"/>"), "\xA4\xA4"},
        EncodingCase{"AnsiWithoutDeclaration", Packet(Plain, NameField, "<PARAMS/>", "<ROW NAME=\"\xA5\x5C\xA4\xD2\"/>"),
                     "\xA5\x5C\xA4\xD2"},
        EncodingCase{"Utf8CharacterMissingFromCodePage",
                     Packet(Utf8, NameField, "<PARAMS/>", "<ROW NAME=\"a\xF0\x9F\x98\x80" "b\"/>"), "a?b"},
        EncodingCase{"NamedAndNumericReferences",
                     Packet(Plain, NameField, "<PARAMS/>",
                            "<ROW NAME=\"&amp;&lt;&gt;&quot;&apos;&#013;&#010;&#009;&#092;&#x4E2D;&#20013;\"/>"),
                     "&<>\"'\r\n\t\\\xA4\xA4\xA4\xA4"},
        EncodingCase{"ReferenceInUtf8Document", Packet(Utf8, NameField, "<PARAMS/>", "<ROW NAME=\"&#x6587;\"/>"),
                     "\xA4\xE5"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The extras stand in three kinds of place: before the root element, between the head and the
// rows, and among the rows. None of them may count as a record or end the reading early.
TEST(XmlReader, SkipsWhiteSpaceCommentsAndProcessingInstructions) {
  std::string packet = Plain + "\n<!-- written by hand -->\n<DATAPACKET Version=\"2.0\">\n  <METADATA>\n"
                       "    <FIELDS>\n      " + NameField + "\n    </FIELDS>\n    <PARAMS/>\n  </METADATA>\n"
                       "  <?note skip me?>\n  <ROWDATA>\n    <ROW NAME=\"a\"/>\n    <!-- c -->\n    <ROW NAME=\"b\"/>\n"
                       "  </ROWDATA>\n</DATAPACKET>\n";
  auto t = LoadTable(packet);
  ASSERT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->GetValue(1, 0).Bytes, "b");
}

// The row uses the attribute name Unit_Price while the field must be called "Unit Price", so the
// reader has to match values by attrname and publish fieldname.
TEST(XmlReader, FieldNameAttributeGivesTheRealNameAndFlagsGiveAttributes) {
  auto t = LoadTable(Packet(Plain,
                            "<FIELD attrname=\"Unit_Price\" fieldname=\"Unit Price\" fieldtype=\"r8\" required=\"true\"/>"
                            "<FIELD attrname=\"ID\" fieldtype=\"i4\" readonly=\"true\" hidden=\"true\" SUBTYPE=\"Autoinc\"/>"
                            "<FIELD attrname=\"AMOUNT\" fieldtype=\"fixed\" WIDTH=\"10\" DECIMALS=\"2\"/>"
                            "<FIELD attrname=\"NAME\" fieldtype=\"string.uni\" WIDTH=\"40\"/>"
                            "<FIELD attrname=\"PRICE\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>"
                            "<FIELD attrname=\"DETAILS\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"Q\" fieldtype=\"i2\"/>"
                            "</FIELDS><PARAMS/></FIELD>",
                            "<PARAMS/>", "<ROW Unit_Price=\"1.5e2\" ID=\"3\" AMOUNT=\"-1.5\"><ROWDETAILS><ROW Q=\"1\"/></ROWDETAILS></ROW>"));
  // The positions used below follow the FIELD elements above; the Q inside DETAILS belongs to the
  // nested table and takes no position here.
  const auto& f = t->Fields();
  EXPECT_EQ(f[0].Name, "Unit Price");
  EXPECT_TRUE(f[0].Required());
  EXPECT_TRUE(f[1].Hidden());
  EXPECT_TRUE(f[1].ReadOnly());
  EXPECT_EQ(f[1].SubType, "Autoinc");
  EXPECT_EQ(f[2].Type, FieldType::BCD);
  // For a fixed field WIDTH is the number of digits, not a size in bytes.
  EXPECT_EQ(f[2].Precision, 10);
  EXPECT_EQ(f[3].Type, FieldType::WideString);
  // The size is half the WIDTH of 40 that the packet states for this wide type.
  EXPECT_EQ(f[3].Size, 20u);
  // The type r8 alone gives a float; the subtype Money makes it a currency.
  EXPECT_EQ(f[4].Type, FieldType::Currency);
  EXPECT_EQ(f[5].Type, FieldType::Nested);
  // The packet says 1.5e2, so the exponent form has to be understood.
  EXPECT_EQ(t->GetValue(0, 0).Float, 150.0);
  EXPECT_EQ(t->GetValue(0, 2).Bytes, "-1.50");  // padded to the field's decimals
}

// The second row leaves out most attributes, which lets the same table show values beside nulls.
TEST(XmlReader, ValueFormsOfEachKind) {
  auto t = LoadTable(Packet(Plain,
                            "<FIELD attrname=\"D\" fieldtype=\"date\"/><FIELD attrname=\"T\" fieldtype=\"time\"/>"
                            "<FIELD attrname=\"DT\" fieldtype=\"dateTime\"/><FIELD attrname=\"B\" fieldtype=\"boolean\"/>"
                            "<FIELD attrname=\"BIN\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
                            "<FIELD attrname=\"MEMO\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>" + NameField,
                            "<PARAMS/>",
                            "<ROW D=\"19961130\" T=\"12:34:56789\" DT=\"19880503\" B=\"True\" BIN=\"AAEC/w==\" "
                            "MEMO=\"a&#013;&#010;b\" NAME=\"\"/>"
                            "<ROW DT=\"19880503T12:00:00000\" B=\"f\"/>"));
  // Dates are day numbers that count 1 January of year 1 as day 1, which makes 30 November 1996
  // day 728993.
  EXPECT_EQ(t->GetValue(0, 0).Int, 728993);
  // The last group holds seconds and milliseconds together: 56789 is 56.789 seconds, and the whole
  // time is 45296789 milliseconds.
  EXPECT_EQ(t->GetValue(0, 1).Int, 12 * 3600000 + 34 * 60000 + 56789);
  // A date without a time means midnight: day 725860 times 86400000 milliseconds.
  EXPECT_EQ(t->GetValue(0, 2).Float, 62714304000000.0);
  // The same day at noon, hence 43200000 more than the value above.
  EXPECT_EQ(t->GetValue(1, 2).Float, 62714347200000.0);
  EXPECT_EQ(t->GetValue(0, 3).Int, 1);
  EXPECT_EQ(t->GetValue(1, 3).Int, 0);
  // The text AAEC/w== is Base64, although the field type is called bin.hex. The length is given
  // because the expected value begins with a zero byte, where a plain literal would end.
  EXPECT_EQ(t->GetValue(0, 4).Bytes, std::string("\x00\x01\x02\xFF", 4));
  // The line break survives because it was written as character references; XML turns a raw one
  // inside an attribute into a blank.
  EXPECT_EQ(t->GetValue(0, 5).Bytes, "a\r\nb");
  EXPECT_FALSE(t->GetValue(0, 6).IsNull);  // X="" is an empty string
  EXPECT_EQ(t->GetValue(0, 6).Bytes, "");
  EXPECT_TRUE(t->GetValue(1, 6).IsNull);   // a missing attribute is null
}

// The change log is read in threes: record, its original, state. "3 1 8" makes the third row the
// new version of the first, so A-new appears in A-old's place, ahead of B. "4 0 4" has 0 for the
// original, as C replaces nothing. The row with state 2 is not shown.
TEST(XmlReader, RowStateAndChangeLogPlaceTheRecords) {
  auto t = LoadTable(Packet(Plain, NameField, "<PARAMS CHANGE_LOG=\"3 1 8 4 0 4\"/>",
                            "<ROW RowState=\"1\" NAME=\"A-old\"/><ROW NAME=\"B\"/><ROW RowState=\"8\" NAME=\"A-new\"/>"
                            "<ROW RowState=\"4\" NAME=\"C\"/><ROW RowState=\"2\" NAME=\"gone\"/>"));
  ASSERT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(t->GetValue(t->RowAt(1), 0).Bytes, "A-new");
  EXPECT_EQ(t->GetValue(t->RowAt(2), 0).Bytes, "B");
  EXPECT_EQ(t->GetValue(t->RowAt(3), 0).Bytes, "C");
}

// Field numbers count from 1, and 32768 is added for a descending field: 32770 is field 2
// descending, followed by field 1 ascending. As positions from 0 that gives {1, 0}, with 1
// descending.
TEST(XmlReader, IndexesAndLocaleFromParams) {
  auto t = LoadTable(Packet(Plain, NameField + "<FIELD attrname=\"N\" fieldtype=\"i4\"/>",
                            "<PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"32770 1\" LCID=\"1028\"/>", ""));
  ASSERT_EQ(t->Indexes().size(), 2u);
  EXPECT_EQ(t->Indexes()[1].Fields, (std::vector<int>{1, 0}));
  EXPECT_EQ(t->Indexes()[1].DescFields, (std::vector<int>{1}));
  // The packet spells the name in capitals, so the lookup has to ignore case.
  EXPECT_TRUE(t->HasIndex("primary_key"));
  EXPECT_EQ(t->RecordCount(), 0);
}

// Every record as one line: values in their packet text forms, "-" for null.
std::string RowsAsText(const engine::Table& t) {
  // The text buffer is declared outside the loops so that ValueToText can fill the same string for
  // every value.
  std::string out, text;
  // Record numbers start at 1 and follow the order in force; RowAt turns each into the stored row
  // that GetValue wants.
  for (int r = 1; r <= t.RecordCount(); ++r) {
    for (size_t f = 0; f < t.Fields().size(); ++f) {
      engine::Value v = t.GetValue(t.RowAt(r), int(f));
      out += f ? "|" : "";
      // Null is tested before any conversion, so an empty text shows as nothing between the bars
      // and a null as a dash. A kind that ValueToText declines, such as a nested table, becomes a
      // question mark.
      if (v.IsNull) out += "-";
      else if (engine::ValueToText(v, t.Fields()[f], text)) out += text;
      else out += "?";
    }
    out += "\n";
  }
  return out;
}

// The log reads "1 1 64", "3 2 8", "3 3 64": records 1 and 3 name themselves as their own
// original, and record 3 also replaces record 2. State 72 is 64 and 8 together. Following the
// self-references as if they were replacements could hide or repeat a record, so the test wants
// exactly three lines.
TEST(XmlReader, MasterRowLoggedAsItsOwnOriginalForChangedDetailsIsShownOnce) {
  auto t = LoadTable(Packet(Plain, NameField, "<PARAMS CHANGE_LOG=\"1 1 64 3 2 8 3 3 64\"/>",
                            "<ROW RowState=\"64\" NAME=\"master\"/><ROW RowState=\"1\" NAME=\"B-old\"/>"
                            "<ROW RowState=\"72\" NAME=\"B-new\"/><ROW NAME=\"C\"/>"));
  EXPECT_EQ(RowsAsText(*t), "master\nB-new\nC\n");
}

// Text is pasted between double quotes without escaping, so a case must write quotes, & and < as
// references.
struct PaddedCase {
  const char* Name;
  std::string Field;  // FIELD attributes after attrname="V"
  std::string Text;
  std::string Expected;  // the value in its packet text form, "-" for null
};

class XmlValueAsOtherWritersWriteIt : public testing::TestWithParam<PaddedCase> {};
// A one-field, one-row packet is read and turned back into text, so Expected is the engine's own
// spelling and not the input: " -1.5 " with two decimals comes back as -1.50.
TEST_P(XmlValueAsOtherWritersWriteIt, ReadsAsTheEnginesOwnForm) {
  auto t = LoadTable(Packet(Plain, "<FIELD attrname=\"V\" " + GetParam().Field + "/>", "<PARAMS/>",
                            "<ROW V=\"" + GetParam().Text + "\"/>"));
  EXPECT_EQ(RowsAsText(*t), GetParam().Expected + "\n");
}
// For numbers, booleans, dates and times, blanks around the value are dropped and a value with
// nothing else is null. Strings and blobs follow the other rule, so an empty Expected and a dash
// are different results here.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlValueAsOtherWritersWriteIt,
    testing::Values(PaddedCase{"EmptyInteger", "fieldtype=\"i4\"", "", "-"},
                    PaddedCase{"BlankInteger", "fieldtype=\"i4\"", "   ", "-"},
                    PaddedCase{"PaddedInteger", "fieldtype=\"i4\"", " 12 ", "12"},
                    PaddedCase{"EmptyFloat", "fieldtype=\"r8\"", "", "-"},
                    PaddedCase{"PaddedFloat", "fieldtype=\"r8\"", "\t1.5 ", "1.5"},
                    PaddedCase{"EmptyMoney", "fieldtype=\"r8\" SUBTYPE=\"Money\"", "", "-"},
                    PaddedCase{"EmptyFixed", "fieldtype=\"fixed\" WIDTH=\"10\" DECIMALS=\"2\"", "", "-"},
                    PaddedCase{"PaddedFixed", "fieldtype=\"fixed\" WIDTH=\"10\" DECIMALS=\"2\"", " -1.5 ", "-1.50"},
                    PaddedCase{"EmptyBoolean", "fieldtype=\"boolean\"", "", "-"},
                    PaddedCase{"PaddedBoolean", "fieldtype=\"boolean\"", " TRUE ", "TRUE"},
                    PaddedCase{"EmptyDate", "fieldtype=\"date\"", "", "-"},
                    PaddedCase{"PaddedDate", "fieldtype=\"date\"", " 19961130 ", "19961130"},
                    PaddedCase{"EmptyTime", "fieldtype=\"time\"", "", "-"},
                    PaddedCase{"EmptyDateTime", "fieldtype=\"dateTime\"", "", "-"},
                    PaddedCase{"PaddedDateTime", "fieldtype=\"dateTime\"", "19880503T12:00:00000 ",
                               "19880503T12:00:00000"},
                    // Text keeps its blanks, and an empty text is an empty value.
                    PaddedCase{"PaddedString", "fieldtype=\"string\" WIDTH=\"8\"", "  a  ", "  a  "},
                    PaddedCase{"EmptyString", "fieldtype=\"string\" WIDTH=\"8\"", "", ""},
                    PaddedCase{"EmptyBlob", "fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"", "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// As another writer lays a packet out: indented with tabs and CR LF, a
// nested table's fields and rows spread over lines, values padded.
TEST(XmlReader, IndentedPacketWithNestedTableReadsAsItsCompactTwin) {
  // LINES is a nested table that itself declares another, SUB, which gets no rows. Rows inside
  // LINES are called ROWLINES, not ROW. The third record has no AMT attribute at all.
  const std::string compact = Plain +
      "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
      "<FIELD attrname=\"LINES\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"Q\" fieldtype=\"i2\"/>"
      "<FIELD attrname=\"SUB\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"Z\" fieldtype=\"string\" WIDTH=\"4\"/>"
      "</FIELDS><PARAMS/></FIELD></FIELDS><PARAMS/></FIELD>"
      "<FIELD attrname=\"AMT\" fieldtype=\"r8\"/></FIELDS><PARAMS DEFAULT_ORDER=\"1\"/></METADATA><ROWDATA>"
      "<ROW ID=\"1\" AMT=\"1.5\"><LINES><ROWLINES Q=\"1\"/><ROWLINES Q=\"2\"/></LINES></ROW>"
      "<ROW ID=\"2\" AMT=\"2.5\"/><ROW ID=\"3\"/></ROWDATA></DATAPACKET>";
  // Differs from the compact text in layout and padding, and in the third record, whose AMT is
  // present but empty. Since an empty number reads as null, both packets still hold the same
  // records.
  const std::string indented = Plain + "\r\n" +
      "<DATAPACKET Version=\"2.0\">\r\n"
      "\t<METADATA>\r\n"
      "\t\t<FIELDS>\r\n"
      "\t\t\t<FIELD attrname=\"ID\" fieldtype=\"i4\" />\r\n"
      "\t\t\t<FIELD attrname=\"LINES\" fieldtype=\"nested\">\r\n"
      "\t\t\t\t<FIELDS>\r\n"
      "\t\t\t\t\t<FIELD attrname=\"Q\" fieldtype=\"i2\" />\r\n"
      "\t\t\t\t\t<FIELD attrname=\"SUB\" fieldtype=\"nested\">\r\n"
      "\t\t\t\t\t\t<FIELDS>\r\n"
      "\t\t\t\t\t\t\t<FIELD attrname=\"Z\" fieldtype=\"string\" WIDTH=\"4\" />\r\n"
      "\t\t\t\t\t\t</FIELDS>\r\n"
      "\t\t\t\t\t\t<PARAMS />\r\n"
      "\t\t\t\t\t</FIELD>\r\n"
      "\t\t\t\t</FIELDS>\r\n"
      "\t\t\t\t<PARAMS />\r\n"
      "\t\t\t</FIELD>\r\n"
      "\t\t\t<FIELD attrname=\"AMT\" fieldtype=\"r8\" />\r\n"
      "\t\t</FIELDS>\r\n"
      "\t\t<PARAMS DEFAULT_ORDER=\"1\" />\r\n"
      "\t</METADATA>\r\n"
      "\t<ROWDATA>\r\n"
      "\t\t<ROW ID=\" 1\" AMT=\"1.5 \">\r\n"
      "\t\t\t<LINES>\r\n"
      "\t\t\t\t<ROWLINES Q=\"1\" />\r\n"
      "\t\t\t\t<ROWLINES Q=\"2\" />\r\n"
      "\t\t\t</LINES>\r\n"
      "\t\t</ROW>\r\n"
      "\t\t<ROW\r\n\t\t\tID=\"2\"\r\n\t\t\tAMT=\" 2.5\" />\r\n"
      "\t\t<ROW ID=\"3\" AMT=\"\" />\r\n"
      "\t</ROWDATA>\r\n"
      "</DATAPACKET>\r\n";
  auto expected = LoadTable(compact);
  auto t = LoadTable(indented);
  ASSERT_EQ(t->Fields().size(), 3u);
  EXPECT_EQ(t->Fields()[1].Type, FieldType::Nested);
  EXPECT_EQ(t->Indexes().size(), expected->Indexes().size());
  // Nested tables appear as question marks on both sides, so this compares the outer records and
  // leaves the contents of LINES out.
  EXPECT_EQ(RowsAsText(*t), RowsAsText(*expected));
  // Guards against both texts being equal because both are empty or wrong: the first record has ID
  // 1, a nested table, then an amount starting with "1.".
  EXPECT_EQ(RowsAsText(*t).substr(0, 6), "1|?|1.");  // a nested table shows no text form
}

TEST(XmlReader, NestedTablesSixteenLevelsDeepAreRead) {
  std::string fields;
  // Each turn opens a field and its FIELDS list without closing them, so the next one lands
  // inside. LEAF ends up within all sixteen, and the second loop closes them from the inside out.
  for (int i = 0; i < 16; ++i) fields += "<FIELD attrname=\"N\" fieldtype=\"nested\"><FIELDS>";
  fields += "<FIELD attrname=\"LEAF\" fieldtype=\"i4\"/>";
  for (int i = 0; i < 16; ++i) fields += "</FIELDS><PARAMS/></FIELD>";
  auto t = LoadTable(Packet(Plain, fields + NameField, "<PARAMS/>", "<ROW NAME=\"a\"/>"));
  // Only the outermost nested field and NAME count at this level.
  ASSERT_EQ(t->Fields().size(), 2u);
  // The row gives no nested rows, and NAME must still be found after the whole nested description,
  // at position 1.
  EXPECT_EQ(t->GetValue(0, 1).Bytes, "a");
}

}  // namespace
}  // namespace enginetest
