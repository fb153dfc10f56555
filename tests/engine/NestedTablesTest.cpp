// Nested tables: their rows are kept with their record, shown in the dump,
// and come through every writer whole, so that a packet dumps alike read as
// it came, written as binary, and written as XML (code page 950 and UTF-8)
// and read back, whichever form it came in.
#include "EngineTestSupport.h"
#include "engine/NestedTables.h"
#include "engine/PacketWriter.h"
#include "tools/PacketDump.h"

namespace enginetest {
namespace {

using engine::packet::FlagNested;
using engine::packet::MakeTypeWord;

// Lays out one row as its status, one mark per field, then the values in field order. A field
// marked 1 is null and puts no bytes in `values`, so marks {1, 0} are followed by the second
// field's value alone.
std::string DetailRow(uint8_t status, std::vector<int> marks, const std::string& values = "") {
  return Status(status) + NullBits(std::move(marks)) + values;
}

// Cuts off what the dump prints before its records, so the expected texts need not repeat it. A
// dump without "records " makes substr throw std::out_of_range, which fails the test.
std::string RecordLines(const std::string& dump) { return dump.substr(dump.find("records ")); }

// ID, DETAILS of QTY and NOTE, NAME; `details` are the three records' nested values.
std::string WithDetails(const std::string& first, const std::string& second, const std::string& third) {
  BinaryFixture p;
  // The 2 in the nested type word is the number of the table's own fields. Their descriptors
  // follow directly in the same string, and Le16(0) ends them.
  p.Descriptors = {Desc("ID", TwInt32),
                   Desc("DETAILS", FlagNested | MakeTypeWord(14, 2)) + Desc("QTY", TwInt16) + Desc("NOTE", TwString1) +
                       Le16(0),
                   Desc("NAME", TwString1)};
  // Counts the descriptors at every level, so QTY and NOTE are included although the list above
  // has three entries.
  p.DescriptorCount = 5;
  // The three marks stand for ID, DETAILS and NAME. The nested bytes must lie between the other
  // two values, because cells are stored in field order.
  p.Rows = {DetailRow(0, {0, 0, 0}, Le32(1) + first + Short("one")), DetailRow(0, {0, 0, 0}, Le32(2) + second + Short("two")),
            DetailRow(0, {0, 0, 0}, Le32(3) + third + Short("three"))};
  return p.Build();
}

// Both arguments go in as they are, so any text in them must already be valid XML.
std::string NestedXml(const std::string& fields, const std::string& rows) {
  return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields +
         "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// The same shape as the binary table within a table below: ID, then LINES holding Q and SUB, and
// SUB holding Z.
const std::string LinesFields =
    "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"LINES\" fieldtype=\"nested\"><FIELDS>"
    "<FIELD attrname=\"Q\" fieldtype=\"i2\"/><FIELD attrname=\"SUB\" fieldtype=\"nested\"><FIELDS>"
    "<FIELD attrname=\"Z\" fieldtype=\"string\" WIDTH=\"4\"/></FIELDS><PARAMS/></FIELD></FIELDS><PARAMS/></FIELD>";

struct NestedCase {
  // Becomes the end of the test's name, so it must be unique among the cases and made of letters
  // and digits.
  const char* Name;
  std::string Packet;
  std::string Records;  // the dump from "records N" on
};

std::vector<NestedCase> NestedCases() {
  // A nested value is a row count followed by that many rows. The first row here gives {5,five};
  // the second has a null QTY, so only "x" is stored and it shows as {,x}.
  const std::string twoDetails = Le32(2) + DetailRow(0, {0, 0}, Le16(5) + Short("five")) + DetailRow(0, {1, 0}, Short("x"));
  // A count of zero is a table without rows, shown as a bare (DATASET).
  const std::string noDetails = Le32(0);
  // This count marks the table itself as blank: the cell shows nothing, unlike the empty table
  // above.
  const std::string leftOut = Le32(0x80000000);
  // A detail row deleted, and one superseded by its modified row.
  const std::string changed = Le32(3) + DetailRow(2, {0, 0}, Le16(9) + Short("gone")) +
                              DetailRow(0, {0, 0}, Le16(7) + Short("kept")) + DetailRow(0, {0, 1}, Le16(8));
  const std::string longNote = Le32(1) + DetailRow(0, {0, 0}, Le16(1) + Short(std::string(200, 'n')));
  BinaryFixture deep;
  // SUB's descriptors sit inside those of LINES, so two Le16(0) stand at the end, the first for
  // SUB and the second for LINES.
  deep.Descriptors = {Desc("ID", TwInt32),
                      Desc("LINES", FlagNested | MakeTypeWord(14, 2)) + Desc("Q", TwInt16) +
                          Desc("SUB", FlagNested | MakeTypeWord(14, 1)) + Desc("Z", TwString1) + Le16(0) + Le16(0)};
  deep.DescriptorCount = 5;
  // Read in order: ID 1, then 2 rows of LINES. The first has Q 1 and a SUB of 1 row, "z"; the
  // second has Q 2 and a SUB of 0 rows.
  deep.Rows = {DetailRow(0, {0, 0}, Le32(1) + Le32(2) + DetailRow(0, {0, 0}, Le16(1) + Le32(1) + DetailRow(0, {0}, Short("z"))) +
                                  DetailRow(0, {0, 0}, Le16(2) + Le32(0)))};
  // In the XML cases a table with no element or rows reads as blank, not empty: the line with Q 2
  // has no SUB and shows as {2,}, and the record with ID 2 ends after its tab.
  return {
      {"RowsOfEveryRecordKeptWithIt", WithDetails(twoDetails, noDetails, leftOut),
       "records 3\n1\t(DATASET){5,five}{,x}\tone\n2\t(DATASET)\ttwo\n3\t\tthree\n"},
      {"DeletedAndSupersededDetailRowsAreNoRows", WithDetails(changed, noDetails, noDetails),
       "records 3\n1\t(DATASET){7,kept}{8,}\tone\n2\t(DATASET)\ttwo\n3\t(DATASET)\tthree\n"},
      {"DetailTextLongerThanItsNeighbours", WithDetails(longNote, noDetails, twoDetails),
       "records 3\n1\t(DATASET){1," + std::string(200, 'n') +
           "}\tone\n2\t(DATASET)\ttwo\n3\t(DATASET){5,five}{,x}\tthree\n"},
      {"ATableWithinATable", deep.Build(), "records 1\n1\t(DATASET){1,(DATASET){z}}{2,(DATASET)}\n"},
      // As other writers write XML: the rows inside an element named by the
      // table, or straight inside the record's.
      {"XmlRowsInsideTheTablesElement",
       NestedXml(LinesFields, "<ROW ID=\"1\"><LINES><ROWLINES Q=\"1\"><SUB><ROWSUB Z=\"ab\"/></SUB></ROWLINES>"
                              "<ROWLINES Q=\"2\"/></LINES></ROW><ROW ID=\"2\"/>"),
       "records 2\n1\t(DATASET){1,(DATASET){ab}}{2,}\n2\t\n"},
      {"XmlRowsStraightInsideTheRecord",
       NestedXml(LinesFields, "<ROW ID=\"1\"><ROWLINES Q=\"3\"/><ROWLINES Q=\"4\"/></ROW>"),
       "records 1\n1\t(DATASET){3,}{4,}\n"},
  };
}

class NestedTables : public testing::TestWithParam<NestedCase> {};

TEST_P(NestedTables, AreReadWithTheirRecords) {
  const std::string& p = GetParam().Packet;
  EXPECT_EQ(RecordLines(tools::DumpPacket(engine::ReadPacket(p.data(), p.size()))), GetParam().Records);
}

// Compares the packet with its own first dump, here the whole of it; that its records are right is
// left to the test above.
TEST_P(NestedTables, DumpAlikeThroughEveryWriter) {
  const std::string& p = GetParam().Packet;
  const engine::PacketContents c = engine::ReadPacket(p.data(), p.size());
  const std::string dump = tools::DumpPacket(c);
  const std::string binary = engine::WriteBinaryPacket(c);
  EXPECT_EQ(tools::DumpPacket(engine::ReadPacket(binary.data(), binary.size())), dump) << "binary";
  // The XML is written from the binary packet read back, so a case that came as XML has been
  // through the binary form first.
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8 XML" : "XML");
    const std::string xml = engine::WriteXmlPacket(engine::ReadPacket(binary.data(), binary.size()), utf8);
    const engine::PacketContents fromXml = engine::ReadPacket(xml.data(), xml.size());
    EXPECT_EQ(tools::DumpPacket(fromXml), dump);
    // Writes binary once more from what the XML reader built, which may hold the same records
    // differently from what the binary reader made.
    const std::string again = engine::WriteBinaryPacket(fromXml);
    EXPECT_EQ(tools::DumpPacket(engine::ReadPacket(again.data(), again.size())), dump) << "binary again";
  }
}

INSTANTIATE_TEST_SUITE_P(Packets, NestedTables, testing::ValuesIn(NestedCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(NestedTablesInXml, TheRowsAreWrittenInsideTheTablesElement) {
  // One record for each state of a nested table: with a row, empty, and left out.
  const std::string p = WithDetails(Le32(1) + DetailRow(0, {0, 0}, Le16(5) + Short("five")), Le32(0), Le32(0x80000000));
  const std::string xml = engine::WriteXmlPacket(engine::ReadPacket(p.data(), p.size()), false);
  EXPECT_NE(xml.find("<FIELD attrname=\"DETAILS\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"QTY\" "
                     "fieldtype=\"i2\"/><FIELD attrname=\"NOTE\" fieldtype=\"string\"/></FIELDS><PARAMS/></FIELD>"),
            std::string::npos)
      << xml;
  // Empty and left out must stay apart in the text: record 2 keeps an empty DETAILS element, while
  // record 3 has none. NAME comes after DETAILS among the fields but is still written before it,
  // being an attribute of the ROW tag.
  EXPECT_NE(xml.find("<ROW ID=\"1\" NAME=\"one\"><DETAILS><ROWDETAILS QTY=\"5\" NOTE=\"five\"/></DETAILS></ROW>"
                     "<ROW ID=\"2\" NAME=\"two\"><DETAILS></DETAILS></ROW><ROW ID=\"3\" NAME=\"three\"/>"),
            std::string::npos)
      << xml;
}

}  // namespace
}  // namespace enginetest
