// The XML reader reads the rows of most packets in place, without the
// parser's tree: it must take every plain packet that way, give exactly what
// the tree gives, and leave anything of another shape, and every fault, to
// the tree.
#include "EngineTestSupport.h"
#include "engine/XmlPacketReader.h"
#include "tools/PacketDump.h"

namespace enginetest {
namespace {

// Shared by the default head and by the two cases that write their head by hand. The refusals lean
// on these types: N="x" fails because N is an i4, and Z="1" fails because no field here has that
// name.
const std::string Fields =
    "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"20\"/>"
    "<FIELD attrname=\"N\" fieldtype=\"i4\"/>"
    "<FIELD attrname=\"AT\" fieldtype=\"dateTime\"/>";

// The arguments are positional, so a case that brings its own fields must also spell out the
// declaration and the params. An empty declaration leaves the packet starting at DATAPACKET, and a
// bare byte order mark can stand in its place.
std::string InPlacePacket(const std::string& rows, const std::string& declaration = "<?xml version=\"1.0\"?>",
                   const std::string& params = "<PARAMS/>", const std::string& fields = Fields) {
  // Nothing is escaped or checked: quotes, comments and broken tags in the rows reach the readers
  // as written, which the faulty cases depend on.
  return declaration + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields + "</FIELDS>" + params +
         "</METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// Fills all three fields in their declared order. Two of these alone are read in place, so when a
// case puts a comment or text between them, that addition alone decides the outcome.
const std::string PlainXmlRow = "<ROW NAME=\"a\" N=\"1\" AT=\"20260105T08:00:15000\"/>";

// InPlace means both readers take the packet, ThroughTree that only the tree does, and Refused
// that the tree throws EDBClient while the in-place reader returns an empty optional.
enum class Way { InPlace, ThroughTree, Refused };

struct InPlaceCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* Name;
  // A std::string and not a C string, because one case carries a zero byte inside a value.
  std::string Packet;
  Way Expected;
};

class XmlInPlace : public testing::TestWithParam<InPlaceCase> {};

// The tree is the reference: its result or its exception settles what the in-place reader was
// allowed to do, and the case's expected way is checked on top of that.
TEST_P(XmlInPlace, ReadsAsTheTreeDoesOrLeavesThePacketToIt) {
  const std::string& p = GetParam().Packet;
  // Called outside the try block, so an exception from here fails the test. Even for a faulty
  // packet this reader must return empty and leave the message to the tree.
  std::optional<engine::PacketContents> inPlace = engine::ReadXmlPacketInPlace(p.data(), p.size());
  std::string tree;
  try {
    tree = tools::DumpPacket(engine::ReadXmlPacketThroughTree(p.data(), p.size()));
  } catch (const EDBClient& e) {
    EXPECT_EQ(GetParam().Expected, Way::Refused) << e.Message();
    // Checked apart from the expected way, so a packet taken in place against the tree's refusal
    // is reported even where the case itself is labelled wrongly.
    EXPECT_FALSE(inPlace) << "read in place what the tree refuses: " << e.Message();
    return;
  }
  // Needed beside the next check: if the tree accepted a packet marked Refused and the in-place
  // reader left it alone, the next line would compare false with false and pass.
  EXPECT_NE(GetParam().Expected, Way::Refused);
  // Works in both directions. A plain packet that falls back to the tree still reads correctly, so
  // only this line notices that the in-place path was lost.
  ASSERT_EQ(bool(inPlace), GetParam().Expected == Way::InPlace);
  if (inPlace) {
    EXPECT_EQ(tools::DumpPacket(*inPlace), tree);
  }
}

// The cases run from packets read in place, through well-formed ones left to the tree, to refused
// ones. NameTheParserRefuses declares a field 1X, so looking up the field would succeed and only
// the rule that XML names cannot begin with a digit refuses it. UnclosedDocument cuts five
// characters, leaving the closing tag as "</DATAPA" after rows that are complete, so a reader that
// stopped at the end of the rows would miss the fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlInPlace,
    testing::Values(
        InPlaceCase{"PlainRows", InPlacePacket(PlainXmlRow + PlainXmlRow), Way::InPlace},
        InPlaceCase{"NoRows", InPlacePacket(""), Way::InPlace},
        InPlaceCase{"WhiteSpaceBetweenRowsAndAttributes",
             InPlacePacket("\r\n  <ROW\tNAME = 'a'\n N=\"1\"  />\n  <ROW NAME=\"b\" />\n"), Way::InPlace},
        InPlaceCase{"AttributesOutOfOrderAndMissing", InPlacePacket("<ROW AT=\"20260105T08:00:15000\" NAME=\"x\"/><ROW/><ROW N=\"2\"/>"),
             Way::InPlace},
        InPlaceCase{"ReferencesQuotesAndAngle", InPlacePacket("<ROW NAME=\"&amp;&lt;&#x4E2D;'&quot;>\"/><ROW NAME='\"'/>"),
             Way::InPlace},
        InPlaceCase{"Big5WithoutDeclaration", InPlacePacket("<ROW NAME=\"\xA5\x5C\xA4\xD2\"/>"), Way::InPlace},
        InPlaceCase{"Utf8Declared",
             InPlacePacket("<ROW NAME=\"\xE5\x8A\x9F\"/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), Way::InPlace},
        InPlaceCase{"Utf8ByteOrderMark", InPlacePacket("<ROW NAME=\"\xE5\x8A\x9F\"/>", "\xEF\xBB\xBF"), Way::InPlace},
        InPlaceCase{"PaddedAndEmptyNumbers", InPlacePacket("<ROW NAME=\" a \" N=\" 7 \" AT=\"\"/>"), Way::InPlace},
        InPlaceCase{"RowStatesAndChangeLog",
             InPlacePacket("<ROW NAME=\"old\" RowState=\"1\"/><ROW NAME=\"new\" RowState=\"8\"/>", "<?xml version=\"1.0\"?>",
                    "<PARAMS CHANGE_LOG=\"2 1 8\"/>"),
             Way::InPlace},
        // The parser turns a tab or a line break inside a value into a blank.
        InPlaceCase{"TabInValue", InPlacePacket("<ROW NAME=\"a\tb\"/>"), Way::ThroughTree},
        InPlaceCase{"LineBreakInValue", InPlacePacket("<ROW NAME=\"a\r\nb\"/>"), Way::ThroughTree},
        InPlaceCase{"CommentBetweenRows", InPlacePacket(PlainXmlRow + "<!-- x -->" + PlainXmlRow), Way::ThroughTree},
        InPlaceCase{"TextBetweenRows", InPlacePacket(PlainXmlRow + "text" + PlainXmlRow), Way::ThroughTree},
        InPlaceCase{"RowsDataNamedInAHeadComment",
             "<?xml version=\"1.0\"?><!-- <ROWDATA> --><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + Fields +
                 "</FIELDS><PARAMS/></METADATA><ROWDATA>" + PlainXmlRow + "</ROWDATA></DATAPACKET>",
             Way::ThroughTree},
        InPlaceCase{"RowsDataWithAttribute",
             "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + Fields +
                 "</FIELDS><PARAMS/></METADATA><ROWDATA x=\"1\">" + PlainXmlRow + "</ROWDATA></DATAPACKET>",
             Way::ThroughTree},
        InPlaceCase{"NestedRows",
             InPlacePacket("<ROW N=\"1\"><ROWDETAILS><ROW Q=\"1\"/></ROWDETAILS></ROW>", "",
                    "<PARAMS/>",
                    "<FIELD attrname=\"N\" fieldtype=\"i4\"/><FIELD attrname=\"DETAILS\" fieldtype=\"nested\"><FIELDS>"
                    "<FIELD attrname=\"Q\" fieldtype=\"i2\"/></FIELDS><PARAMS/></FIELD>"),
             Way::ThroughTree},
        InPlaceCase{"ValueNotOfItsField", InPlacePacket("<ROW N=\"x\"/>"), Way::Refused},
        InPlaceCase{"AttributeNamingNoField", InPlacePacket("<ROW NAME=\"a\" Z=\"1\"/>"), Way::Refused},
        InPlaceCase{"AttributeTwice", InPlacePacket("<ROW NAME=\"a\" NAME=\"b\"/>"), Way::Refused},
        InPlaceCase{"NoBlankBetweenAttributes", InPlacePacket("<ROW NAME=\"a\"N=\"1\"/>"), Way::Refused},
        InPlaceCase{"RowNotClosed", InPlacePacket("<ROW NAME=\"a\""), Way::Refused},
        InPlaceCase{"UnquotedValue", InPlacePacket("<ROW N=1/>"), Way::Refused},
        InPlaceCase{"ZeroByteInValue", InPlacePacket(std::string("<ROW NAME=\"a\0b\"/>", 18)), Way::Refused},
        InPlaceCase{"BadRowState", InPlacePacket("<ROW NAME=\"a\" RowState=\"x\"/>"), Way::Refused},
        InPlaceCase{"BadReference", InPlacePacket("<ROW NAME=\"&bogus;\"/>"), Way::Refused},
        InPlaceCase{"BrokenUtf8", InPlacePacket("<ROW NAME=\"\xE5\x8A\"/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
             Way::Refused},
        InPlaceCase{"NameTheParserRefuses",
             InPlacePacket("<ROW 1X=\"1\"/>", "", "<PARAMS/>", "<FIELD attrname=\"1X\" fieldtype=\"i4\"/>"), Way::Refused},
        InPlaceCase{"FaultInTheHead", InPlacePacket(PlainXmlRow, "", "<PARAMS LCID=\"x\"/>"), Way::Refused},
        InPlaceCase{"UnclosedDocument", InPlacePacket(PlainXmlRow).substr(0, InPlacePacket(PlainXmlRow).size() - 5), Way::Refused}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace enginetest
