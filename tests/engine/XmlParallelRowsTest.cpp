// The rows of an XML packet read in pieces on several threads must end up
// as the one-thread read leaves them: every column's null bits, fixed
// bytes, offsets and arena, the records after the change log, whether the
// rows are read in place at all, and the message of a refused packet, which
// names the first fault in the file whichever piece holds it. Pieces are
// forced small here, so that a few hundred rows cross many borders; the
// records a writer wrote read as their binary twin reads them.
#include "EngineTestSupport.h"
#include "PlainRowPackets.h"
#include "engine/BinaryPacketReader.h"
#include "engine/DayNumbers.h"
#include "engine/PacketWriter.h"
#include "engine/XmlPacketReader.h"

namespace enginetest {
namespace {

using engine::PacketContents;
using engine::XmlRowThreads;

constexpr uint32_t ManyRows = 300;

// Field k of record i is null where (i * 5 + k) % 9 == 0.
PacketContents EveryKind(uint32_t rows) {
  PacketContents c = MakeContents(FieldsOfEachKindAnd(
      {MakeField("NOTE", FieldType::Memo, 0, "Text"), MakeField("PICTURE", FieldType::Blob, 0, "Binary")}));
  const std::vector<std::string> texts = {"\xA5\x5C\xA4\xD2 \"q\" & <a> 'x'", "plain", "",
                                          "\xB3\x5C\xA5\x5C\xA6\xA8", "a&b;c", "  padded  "};
  for (uint32_t i = 0; i < rows; ++i) {
    auto cell = [&](size_t k, auto append) {
      engine::Column& column = c.Store.At(k);
      if ((i * 5 + k) % 9 == 0) column.AppendNull();
      else append(column);
    };
    const int64_t n = int64_t(i) * 2654435761 % 1000003 - 500000;
    cell(0, [&](engine::Column& col) { col.AppendInt(int8_t(n)); });
    cell(1, [&](engine::Column& col) { col.AppendInt(int16_t(n)); });
    cell(2, [&](engine::Column& col) { col.AppendInt(n * 4099); });
    cell(3, [&](engine::Column& col) { col.AppendInt(n * 1000000007); });
    cell(4, [&](engine::Column& col) { col.AppendInt(i % 256); });
    cell(5, [&](engine::Column& col) { col.AppendInt(int64_t(0xFFFFFFFFFFFFFFF0ull - i)); });
    cell(6, [&](engine::Column& col) { col.AppendInt(i % 3 == 0); });
    cell(7, [&](engine::Column& col) { col.AppendFloat(double(n) / 7.0); });
    cell(8, [&](engine::Column& col) { col.AppendFloat(double(float(n) / 8.0f)); });
    cell(9, [&](engine::Column& col) { col.AppendFloat(double(n) / 100.0); });
    cell(10, [&](engine::Column& col) { col.AppendBytes(std::to_string(n) + ".0" + std::to_string(i % 10)); });
    cell(11, [&](engine::Column& col) { col.AppendInt(730120 + i); });
    cell(12, [&](engine::Column& col) { col.AppendInt(int64_t(i) * 86399 % engine::MSecsPerDay); });
    cell(13, [&](engine::Column& col) { col.AppendFloat(double((730120 + i) * engine::MSecsPerDay + i * 1001)); });
    cell(14, [&](engine::Column& col) { col.AppendFloat(double((738000 + i) * engine::MSecsPerDay + i * 3000)); });
    cell(15, [&](engine::Column& col) { col.AppendBytes(texts[i % texts.size()] + std::to_string(i)); });
    cell(16, [&](engine::Column& col) { col.AppendBytes(i % 2 ? "\xA4\xA4\xA4\xE5" : "wide"); });
    cell(17, [&](engine::Column& col) { col.AppendBytes("line " + std::to_string(i) + "\r\n\xA5\x5C & <end>"); });
    cell(18, [&](engine::Column& col) { col.AppendBytes(std::string(i % 7, char(i))); });
  }
  c.Indexes = {{"DEFAULT_ORDER", {2}, {}}};
  c.Lcid = 1028;
  return c;
}

// A packet of `rows` records of three fields, each row on a line of its
// own (line i + 3 holds record i), with `row(i)` in place of record i's
// row where it gives one.
std::string Lines(uint32_t rows, const std::function<std::string(uint32_t)>& row = {},
                  const std::string& params = "<PARAMS/>") {
  std::string p = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                  "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"N\" fieldtype=\"i4\"/>"
                  "<FIELD attrname=\"AT\" fieldtype=\"dateTime\"/></FIELDS>" +
                  params + "</METADATA><ROWDATA>";
  for (uint32_t i = 0; i < rows; ++i) {
    std::string own = row ? row(i) : std::string();
    p += "\n" + (own.empty() ? "<ROW NAME=\"name " + std::to_string(i) + "\" N=\"" + std::to_string(i) +
                                   "\" AT=\"20260105T08:00:15000\"/>"
                             : own);
  }
  return p + "\n</ROWDATA></DATAPACKET>";
}

std::string Only(uint32_t at, std::string row, uint32_t i) { return i == at ? row : std::string(); }

// How the packet reads: in place or through the tree, and what it reads
// to, every stored byte and what each column tells of its values' lengths;
// or the message it is refused with.
std::string ReadWith(const std::string& p, const XmlRowThreads& threads) {
  try {
    std::optional<PacketContents> inPlace = engine::ReadXmlPacketInPlace(p.data(), p.size(), threads);
    const PacketContents c = inPlace ? std::move(*inPlace) : engine::ReadXmlPacket(p.data(), p.size(), threads);
    std::string lengths = "lengths";
    for (size_t k = 0; k < c.Store.ColumnCount(); ++k) lengths += " " + std::to_string(c.Store.At(k).OneLength());
    return std::string(inPlace ? "in place\n" : "through the tree\n") + Exact(c) + ColumnBytes(c.Store) + lengths;
  } catch (const EDBClient& e) {
    return "refused: " + std::string(e.Message());
  }
}

// Every row a piece of its own; a few rows a piece, on fewer threads.
const XmlRowThreads RowAPiece{4, 1, 0};
const XmlRowThreads FewRowsAPiece{3, 700, 0};

struct ParallelCase {
  const char* Name;
  std::string Packet;
  std::string Expected;  // how it reads: "in place", "through the tree" or the refusal
};

std::vector<ParallelCase> ParallelCases() {
  const std::string ansi = engine::WriteXmlPacket(EveryKind(ManyRows), false);
  std::string lineBreaks = ansi;
  for (size_t at = 0; (at = lineBreaks.find("<ROW ", at)) != std::string::npos; at += 8)
    lineBreaks.insert(at, "\r\n\t");
  return {
      {"NoRows", Lines(0), "in place"},
      {"OneRow", Lines(1), "in place"},
      {"EveryKindBig5AndEntities", ansi, "in place"},
      {"EveryKindUtf8", engine::WriteXmlPacket(EveryKind(ManyRows), true), "in place"},
      {"LineBreaksAndTabsBetweenRows", lineBreaks, "in place"},
      {"AttributesOutOfOrderAndMissing",
       Lines(ManyRows,
             [](uint32_t i) { return i % 3 ? "<ROW AT=\"20260105\" NAME='n" + std::to_string(i) + "'/>" : ""; }),
       "in place"},
      {"RowStatesAndChangeLog",
       Lines(ManyRows,
             [](uint32_t i) {
               return i == 99 ? "<ROW NAME=\"old\" N=\"1\" RowState=\"1\"/>"
                      : i == 250 ? "<ROW NAME=\"new\" RowState=\"8\"/>"
                                 : std::string();
             },
             "<PARAMS CHANGE_LOG=\"251 100 8\"/>"),
       "in place"},
      {"CommentBetweenRows", Lines(ManyRows, [](uint32_t i) { return Only(150, "<!-- <ROW/> --><ROW N=\"1\"/>", i); }),
       "through the tree"},
      {"NestedRows",
       "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/>"
       "<FIELD attrname=\"DETAILS\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"Q\" fieldtype=\"i2\"/></FIELDS>"
       "<PARAMS/></FIELD></FIELDS><PARAMS/></METADATA><ROWDATA>" +
           std::string(40, ' ') +
           "<ROW N=\"1\"/><ROW N=\"2\"><ROWDETAILS><ROW Q=\"1\"/><ROW Q=\"2\"/></ROWDETAILS></ROW>" +
           "<ROW N=\"3\"/></ROWDATA></DATAPACKET>",
       "through the tree"},
      // A border falls on the '<' inside the value, which the parser takes.
      {"AngleInAValue", Lines(ManyRows, [](uint32_t i) { return Only(120, "<ROW NAME=\"a<ROW N='1'/>\"/>", i); }),
       "through the tree"},
      {"FaultsInTwoPiecesTheFirstWins",
       Lines(ManyRows, [](uint32_t i) { return i == 40 || i == 200 ? "<ROW N=\"x" + std::to_string(i) + "\"/>" : ""; }),
       "refused: Invalid XML data packet at line 43: \"x40\" is not a value of field 'N' (i4)"},
      {"FaultOfAnotherKindLaterInTheFile",
       Lines(ManyRows,
             [](uint32_t i) {
               return i == 30 ? "<ROW NAME=\"&bogus;\"/>" : i == 280 ? "<ROW N=\"1\" Z=\"2\"/>" : "";
             }),
       "refused: Invalid XML data packet at line 33: malformed character reference in field 'NAME'"},
      {"RowOfAnotherShapeBeforeAFault",
       Lines(ManyRows,
             [](uint32_t i) {
               return i == 20 ? "<ROW N=\"1\"></ROW>" : i == 210 ? "<ROW AT=\"2026-01-05\"/>" : std::string();
             }),
       "refused: Invalid XML data packet at line 213: \"2026-01-05\" is not a value of field 'AT' (dateTime)"},
      {"AttributeNamingNoFieldInTheLastRow",
       Lines(ManyRows, [](uint32_t i) { return Only(ManyRows - 1, "<ROW NAME=\"a\" Z=\"1\"/>", i); }),
       "refused: Invalid XML data packet at line 302: ROW attribute \"Z\" names no field"},
      {"AttributeTwice", Lines(ManyRows, [](uint32_t i) { return Only(77, "<ROW N=\"1\" N=\"2\"/>", i); }),
       "refused: Invalid XML data packet at line 80: ROW attribute \"N\" appears twice"},
      {"BadRowState", Lines(ManyRows, [](uint32_t i) { return Only(160, "<ROW RowState=\"300\"/>", i); }),
       "refused: Invalid XML data packet at line 163: RowState=\"300\" is not a row status"},
      {"LastRowNotClosed", Lines(ManyRows).substr(0, Lines(ManyRows).rfind("/>")) + "</ROWDATA></DATAPACKET>",
       "refused: Invalid XML data packet at line 302: Error parsing start element tag"},
      {"BrokenUtf8",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
           Lines(ManyRows, [](uint32_t i) { return Only(230, "<ROW NAME=\"\xE5\x8A\"/>", i); }).substr(39),
       "refused: Invalid XML data packet at line 232: field 'NAME' holds text that is not well-formed UTF-8"},
  };
}

class XmlParallelRows : public testing::TestWithParam<ParallelCase> {};

TEST_P(XmlParallelRows, ReadInPiecesAsOneThreadReadsThem) {
  const std::string& p = GetParam().Packet;
  const std::string one = ReadWith(p, XmlRowThreads::One());
  EXPECT_EQ(one.substr(0, GetParam().Expected.size()), GetParam().Expected);
  EXPECT_EQ(ReadWith(p, RowAPiece), one);
  EXPECT_EQ(ReadWith(p, FewRowsAPiece), one);
}

INSTANTIATE_TEST_SUITE_P(Packets, XmlParallelRows, testing::ValuesIn(ParallelCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// The same records written by the engine as binary and as XML, in either
// encoding, read in pieces to the same stored bytes.
TEST(XmlParallelRowsTwins, ReadAsTheirBinaryTwin) {
  const PacketContents records = EveryKind(ManyRows);
  const std::string binary = engine::WriteBinaryPacket(records);
  const PacketContents fromBinary = engine::ReadBinaryPacket(binary.data(), binary.size());
  for (bool utf8 : {false, true}) {
    const std::string xml = engine::WriteXmlPacket(records, utf8);
    std::optional<PacketContents> inPieces = engine::ReadXmlPacketInPlace(xml.data(), xml.size(), RowAPiece);
    ASSERT_TRUE(inPieces) << utf8;
    EXPECT_EQ(Exact(*inPieces), Exact(fromBinary)) << utf8;
    EXPECT_EQ(ColumnBytes(inPieces->Store), ColumnBytes(fromBinary.Store)) << utf8;
  }
}

// Pieces are cut at the first '<' past each piece's length: every border
// but the packet's ends lies on one.
TEST(XmlRowPieceBorders, EveryPieceButTheFirstStartsAtAnAngle) {
  const std::string rows = "  <ROW A=\"1\"/> <ROW A=\"22\"/><ROW/>\n<ROW B='x'/>  ";
  struct Split {
    size_t PieceBytes;
    std::vector<size_t> Borders;
  };
  for (const Split& s : {Split{1, {0, 2, 15, 28, 35, 49}}, Split{14, {0, 15, 35, 49}}, Split{30, {0, 35, 49}},
                         Split{60, {0, 49}}, Split{0, {0, 49}}}) {
    std::vector<size_t> borders;
    for (const char* b : engine::RowPieceBorders(rows.data(), rows.data() + rows.size(), s.PieceBytes))
      borders.push_back(size_t(b - rows.data()));
    EXPECT_EQ(borders, s.Borders) << "pieces of " << s.PieceBytes;
  }
}

}  // namespace
}  // namespace enginetest
