// The XML reader reads the rows of most packets in place, without the
// parser's tree: it must take every plain packet that way, give exactly what
// the tree gives, and leave anything of another shape, and every fault, to
// the tree.
#include "EngineTestSupport.h"
#include "engine/XmlPacketReader.h"
#include "tools/PacketDump.h"

namespace enginetest {
namespace {

const std::string Fields =
    "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"20\"/>"
    "<FIELD attrname=\"N\" fieldtype=\"i4\"/>"
    "<FIELD attrname=\"AT\" fieldtype=\"dateTime\"/>";

std::string Packet(const std::string& rows, const std::string& declaration = "<?xml version=\"1.0\"?>",
                   const std::string& params = "<PARAMS/>", const std::string& fields = Fields) {
  return declaration + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields + "</FIELDS>" + params +
         "</METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

const std::string PlainRow = "<ROW NAME=\"a\" N=\"1\" AT=\"20260105T08:00:15000\"/>";

enum class Way { InPlace, ThroughTree, Refused };

struct Case {
  const char* Name;
  std::string Packet;
  Way Expected;
};

class XmlInPlace : public testing::TestWithParam<Case> {};

TEST_P(XmlInPlace, ReadsAsTheTreeDoesOrLeavesThePacketToIt) {
  const std::string& p = GetParam().Packet;
  std::optional<engine::PacketContents> inPlace = engine::ReadXmlPacketInPlace(p.data(), p.size());
  std::string tree;
  try {
    tree = tools::DumpPacket(engine::ReadXmlPacketThroughTree(p.data(), p.size()));
  } catch (const EDBClient& e) {
    EXPECT_EQ(GetParam().Expected, Way::Refused) << e.Message();
    EXPECT_FALSE(inPlace) << "read in place what the tree refuses: " << e.Message();
    return;
  }
  EXPECT_NE(GetParam().Expected, Way::Refused);
  ASSERT_EQ(bool(inPlace), GetParam().Expected == Way::InPlace);
  if (inPlace) {
    EXPECT_EQ(tools::DumpPacket(*inPlace), tree);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlInPlace,
    testing::Values(
        Case{"PlainRows", Packet(PlainRow + PlainRow), Way::InPlace},
        Case{"NoRows", Packet(""), Way::InPlace},
        Case{"WhiteSpaceBetweenRowsAndAttributes",
             Packet("\r\n  <ROW\tNAME = 'a'\n N=\"1\"  />\n  <ROW NAME=\"b\" />\n"), Way::InPlace},
        Case{"AttributesOutOfOrderAndMissing", Packet("<ROW AT=\"20260105T08:00:15000\" NAME=\"x\"/><ROW/><ROW N=\"2\"/>"),
             Way::InPlace},
        Case{"ReferencesQuotesAndAngle", Packet("<ROW NAME=\"&amp;&lt;&#x4E2D;'&quot;>\"/><ROW NAME='\"'/>"),
             Way::InPlace},
        Case{"Big5WithoutDeclaration", Packet("<ROW NAME=\"\xA5\x5C\xA4\xD2\"/>"), Way::InPlace},
        Case{"Utf8Declared",
             Packet("<ROW NAME=\"\xE5\x8A\x9F\"/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), Way::InPlace},
        Case{"Utf8ByteOrderMark", Packet("<ROW NAME=\"\xE5\x8A\x9F\"/>", "\xEF\xBB\xBF"), Way::InPlace},
        Case{"PaddedAndEmptyNumbers", Packet("<ROW NAME=\" a \" N=\" 7 \" AT=\"\"/>"), Way::InPlace},
        Case{"RowStatesAndChangeLog",
             Packet("<ROW NAME=\"old\" RowState=\"1\"/><ROW NAME=\"new\" RowState=\"8\"/>", "<?xml version=\"1.0\"?>",
                    "<PARAMS CHANGE_LOG=\"2 1 8\"/>"),
             Way::InPlace},
        // The parser turns a tab or a line break inside a value into a blank.
        Case{"TabInValue", Packet("<ROW NAME=\"a\tb\"/>"), Way::ThroughTree},
        Case{"LineBreakInValue", Packet("<ROW NAME=\"a\r\nb\"/>"), Way::ThroughTree},
        Case{"CommentBetweenRows", Packet(PlainRow + "<!-- x -->" + PlainRow), Way::ThroughTree},
        Case{"TextBetweenRows", Packet(PlainRow + "text" + PlainRow), Way::ThroughTree},
        Case{"RowsDataNamedInAHeadComment",
             "<?xml version=\"1.0\"?><!-- <ROWDATA> --><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + Fields +
                 "</FIELDS><PARAMS/></METADATA><ROWDATA>" + PlainRow + "</ROWDATA></DATAPACKET>",
             Way::ThroughTree},
        Case{"RowsDataWithAttribute",
             "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + Fields +
                 "</FIELDS><PARAMS/></METADATA><ROWDATA x=\"1\">" + PlainRow + "</ROWDATA></DATAPACKET>",
             Way::ThroughTree},
        Case{"NestedRows",
             Packet("<ROW N=\"1\"><ROWDETAILS><ROW Q=\"1\"/></ROWDETAILS></ROW>", "",
                    "<PARAMS/>",
                    "<FIELD attrname=\"N\" fieldtype=\"i4\"/><FIELD attrname=\"DETAILS\" fieldtype=\"nested\"><FIELDS>"
                    "<FIELD attrname=\"Q\" fieldtype=\"i2\"/></FIELDS><PARAMS/></FIELD>"),
             Way::ThroughTree},
        Case{"ValueNotOfItsField", Packet("<ROW N=\"x\"/>"), Way::Refused},
        Case{"AttributeNamingNoField", Packet("<ROW NAME=\"a\" Z=\"1\"/>"), Way::Refused},
        Case{"AttributeTwice", Packet("<ROW NAME=\"a\" NAME=\"b\"/>"), Way::Refused},
        Case{"NoBlankBetweenAttributes", Packet("<ROW NAME=\"a\"N=\"1\"/>"), Way::Refused},
        Case{"RowNotClosed", Packet("<ROW NAME=\"a\""), Way::Refused},
        Case{"UnquotedValue", Packet("<ROW N=1/>"), Way::Refused},
        Case{"ZeroByteInValue", Packet(std::string("<ROW NAME=\"a\0b\"/>", 18)), Way::Refused},
        Case{"BadRowState", Packet("<ROW NAME=\"a\" RowState=\"x\"/>"), Way::Refused},
        Case{"BadReference", Packet("<ROW NAME=\"&bogus;\"/>"), Way::Refused},
        Case{"BrokenUtf8", Packet("<ROW NAME=\"\xE5\x8A\"/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
             Way::Refused},
        Case{"NameTheParserRefuses",
             Packet("<ROW 1X=\"1\"/>", "", "<PARAMS/>", "<FIELD attrname=\"1X\" fieldtype=\"i4\"/>"), Way::Refused},
        Case{"FaultInTheHead", Packet(PlainRow, "", "<PARAMS LCID=\"x\"/>"), Way::Refused},
        Case{"UnclosedDocument", Packet(PlainRow).substr(0, Packet(PlainRow).size() - 5), Way::Refused}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace enginetest
