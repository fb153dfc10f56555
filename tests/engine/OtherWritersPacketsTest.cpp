// Packets as other programs write them: cells marked unchanged in rows that
// have no original, object fields, and what the readers once refused but
// writers do produce. Each reads with its records and blanks, both ways of
// taking binary rows alike, and dumps identically after a conversion to XML
// and back.
#include "EngineTestSupport.h"
#include "engine/BinaryPacketReader.h"
#include "engine/Locator.h"
#include "engine/PacketWriter.h"
#include "tools/PacketDump.h"

namespace enginetest {
namespace {

using engine::packet::FlagArray;
using engine::packet::FlagNested;
using engine::packet::MakeTypeWord;

constexpr uint32_t TwObject1 = 0x010C0001;
constexpr uint32_t TwObject2 = 0x010C0002;  // as seen: an object of two fields
constexpr int32_t Nov30 = 728993;           // 1996/11/30
constexpr uint8_t AnyCasePartly = engine::loCaseInsensitive | engine::loPartialKey;

std::string Row(uint8_t status, std::vector<int> marks, const std::string& values = "") {
  return Status(status) + NullBits(std::move(marks)) + values;
}

std::string ChangeLog(std::vector<uint32_t> triples) {
  std::string log = Le32(uint32_t(triples.size()));
  for (uint32_t v : triples) log += Le32(v);
  return Param("CHANGE_LOG", MakeTypeWord(2, 4, FlagArray), log);
}

engine::PacketContents Read(const std::string& bytes,
                            engine::BinaryRows how = engine::BinaryRows::PlainWherePossible) {
  return engine::ReadBinaryPacket(bytes.data(), bytes.size(), how);
}

// The dump from the line "records N" on.
std::string Records(const std::string& dump) { return dump.substr(dump.find("records ")); }

std::vector<std::string> FieldNames(const engine::PacketContents& c) {
  std::vector<std::string> names;
  for (const FieldDesc& f : c.Fields) names.push_back(f.Name);
  return names;
}

// The packet dumped, then written as XML (code page 950 and UTF-8) and read
// back, and written again as a binary packet and read back: all dump alike.
void ExpectSameDumpAfterXmlAndBack(const std::string& packet) {
  engine::PacketContents c = engine::ReadPacket(packet.data(), packet.size());
  std::string dump = tools::DumpPacket(c);
  for (bool utf8 : {false, true}) {
    std::string xml = engine::WriteXmlPacket(c, utf8);
    engine::PacketContents fromXml = engine::ReadPacket(xml.data(), xml.size());
    EXPECT_EQ(tools::DumpPacket(fromXml), dump) << (utf8 ? "UTF-8 XML" : "XML");
    std::string binary = engine::WriteBinaryPacket(fromXml);
    EXPECT_EQ(tools::DumpPacket(engine::ReadPacket(binary.data(), binary.size())), dump)
        << "binary again after " << (utf8 ? "UTF-8 XML" : "XML");
  }
}

// ---------------------------------------------------------------- unchanged cells

// NAME, QTY, DAY: the fields of every shape.
std::string Stock(std::vector<std::string> rows, std::vector<uint32_t> log = {}) {
  BinaryFixture p;
  p.Descriptors = {Desc("NAME", TwString1), Desc("QTY", TwInt32), Desc("DAY", TwDate)};
  p.Rows = std::move(rows);
  if (!log.empty()) p.DatasetParams = {ChangeLog(std::move(log))};
  return p.Build();
}

struct Shape {
  const char* Name;
  std::string Packet;
  std::string Records;  // the dump from "records N" on
};

// The shapes real programs write: records appended and posted without
// values for some or all fields, by row status.
std::vector<Shape> Shapes() {
  std::string a = Short("A") + Le32(1) + Le32(Nov30);
  return {
      {"InsertedRecordPostedEmpty",
       Stock({Row(0, {0, 0, 0}, a), Row(4, {2, 2, 2}), Row(4, {0, 0, 0}, Short("C") + Le32(3) + Le32(Nov30))}),
       "records 3\nA\t1\t1996/11/30\n\t\t\nC\t3\t1996/11/30\n"},
      // Unchanged alone, and with the null bit as well.
      {"InsertedRecordsWithSomeFieldsUnchanged",
       Stock({Row(4, {0, 2, 0}, Short("B") + Le32(Nov30)), Row(4, {2, 0, 2}, Le32(5)), Row(4, {3, 0, 3}, Le32(6))}),
       "records 3\nB\t\t1996/11/30\n\t5\t\n\t6\t\n"},
      // Status 5 (inserted, original) and 6 (inserted, deleted) are no records.
      {"InsertedRowsAlsoOriginalOrDeleted",
       Stock({Row(0, {0, 0, 0}, a), Row(5, {2, 2, 2}), Row(5, {0, 2, 0}, Short("X") + Le32(Nov30)), Row(6, {2, 2, 2}),
              Row(6, {2, 0, 2}, Le32(9)), Row(4, {0, 2, 2}, Short("D"))}),
       "records 2\nA\t1\t1996/11/30\nD\t\t\n"},
      // Status 12 (inserted, modified) and 13 (also original). The log links
      // row 2 to row 1 and row 4 to row 3, gives row 5 no original and does
      // not name row 6: row 4's unchanged DAY is row 3's, its unchanged QTY
      // is row 3's blank.
      {"InsertedAndModifiedWithAChangeLogLinkingSomeRows",
       Stock({Row(1, {0, 0, 0}, Short("A-old") + Le32(7) + Le32(Nov30)),
              Row(8, {0, 2, 0}, Short("A-new") + Le32(Nov30 + 1)),
              Row(13, {0, 2, 0}, Short("C-old") + Le32(Nov30 + 2)), Row(12, {0, 2, 2}, Short("C-new")),
              Row(12, {0, 2, 0}, Short("D") + Le32(Nov30 + 3)), Row(13, {2, 2, 2})},
             {2, 1, 8, 3, 0, 4, 4, 3, 12, 5, 0, 12}),
       "records 3\nA-new\t7\t1996/12/01\nC-new\t\t1996/12/02\nD\t\t1996/12/03\n"},
  };
}

class UnchangedWithoutOriginal : public testing::TestWithParam<Shape> {};

TEST_P(UnchangedWithoutOriginal, ReadsAsNullWithTheRightRecordsBothWays) {
  engine::PacketContents c = Read(GetParam().Packet);
  EXPECT_EQ(Records(tools::DumpPacket(c)), GetParam().Records);
  EXPECT_EQ(tools::DumpPacket(Read(GetParam().Packet, engine::BinaryRows::ValueByValue)), tools::DumpPacket(c));
  // No text here is empty: every blank is a null.
  for (uint32_t r = 0; r < c.Store.RowCount(); ++r)
    for (size_t f = 0; f < c.Fields.size(); ++f) {
      engine::Value v = c.Store.GetValue(r, f);
      if (tools::DisplayText(v, c.Fields[f]).empty()) {
        EXPECT_TRUE(v.IsNull) << "record " << r << " field " << f;
      }
    }
}

TEST_P(UnchangedWithoutOriginal, DumpsIdenticallyAfterAConversionToXmlAndBack) {
  ExpectSameDumpAfterXmlAndBack(GetParam().Packet);
}

INSTANTIATE_TEST_SUITE_P(Shapes, UnchangedWithoutOriginal, testing::ValuesIn(Shapes()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(UnchangedWithoutOriginal, BlankCellsSortWithTheNullsAndMatchNothing) {
  auto t = LoadTable(Stock({Row(0, {0, 0, 0}, Short("B") + Le32(2) + Le32(Nov30)), Row(4, {2, 2, 2}),
                            Row(0, {0, 0, 0}, Short("A") + Le32(1) + Le32(Nov30)), Row(0, {1, 1, 1}),
                            Row(4, {0, 2, 2}, Short("C"))}));
  t->SetFieldOrder({1});
  std::vector<std::string> qty;
  for (int r = 1; r <= t->RecordCount(); ++r) {
    engine::Value v = t->GetValue(t->RowAt(r), 1);
    qty.push_back(v.IsNull ? "null" : std::to_string(v.Int));
  }
  EXPECT_EQ(qty, (std::vector<std::string>{"null", "null", "null", "1", "2"}));
  t->SetFieldOrder({0});
  t->Last();
  TFormatSettings fs;
  EXPECT_FALSE(t->Locate(0, "", 0, fs));
  EXPECT_TRUE(t->Locate(0, "a", AnyCasePartly, fs));
  EXPECT_EQ(t->GetValue(t->RowAt(t->RecNo()), 0).Bytes, "A");
}

// ---------------------------------------------------------------- once refused

struct OnceRefused {
  const char* Name;
  std::string Packet;
  std::string FirstField;  // its name as the packet stores it
  std::string Records;
};

std::string OneTextField(std::vector<std::string> rows, std::vector<uint32_t> log = {}) {
  BinaryFixture p;
  p.Descriptors = {Desc("NAME", TwString1)};
  p.Rows = std::move(rows);
  if (!log.empty()) p.DatasetParams = {ChangeLog(std::move(log))};
  return p.Build();
}

std::string OneIntField(const std::string& name) {
  BinaryFixture p;
  p.Descriptors = {Desc(name, TwInt32)};
  p.Rows = {Row(0, {0}, Le32(5))};
  return p.Build();
}

std::string XmlPacket(const std::string& field, const std::string& params, const std::string& rows) {
  return "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + field +
         "</FIELDS>" + params + "</METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// Packets the readers refused until writers were seen to produce them; they
// read now, as what they hold.
std::vector<OnceRefused> OnceRefusedPackets() {
  return {
      {"UnchangedCellWithoutOriginal", OneTextField({Row(8, {2})}), "NAME", "records 1\n\n"},
      {"ChangeLogRowIsItsOwnOriginal", OneTextField({Row(8, {0}, Short("B"))}, {1, 1, 8}), "NAME",
       "records 1\nB\n"},
      {"XmlChangeLogRowIsItsOwnOriginal",
       XmlPacket("<FIELD attrname=\"N\" fieldtype=\"i4\"/>", "<PARAMS CHANGE_LOG=\"1 1 8\"/>",
                 "<ROW RowState=\"8\" N=\"1\"/>"),
       "N", "records 1\n1\n"},
      {"FieldNameCutInsideABig5Character", OneIntField("AB\xA4"), "AB\xA4", "records 1\n5\n"},
      {"FieldNameWithABadBig5TrailByte", OneIntField("\xA4\x30"), "\xA4\x30", "records 1\n5\n"},
      {"FieldNameWrittenInAWesternCodePage", OneIntField("Caf\xE9"), "Caf\xE9", "records 1\n5\n"},
      {"Big5FieldNameWithABadTrailByte",
       XmlPacket("<FIELD attrname=\"\xA4\x30\" fieldtype=\"i4\"/>", "<PARAMS/>", "<ROW \xA4\x30=\"5\"/>"), "\xA4\x30",
       "records 1\n5\n"},
  };
}

class PacketOnceRefused : public testing::TestWithParam<OnceRefused> {};

TEST_P(PacketOnceRefused, ReadsAsWhatItHolds) {
  const std::string& p = GetParam().Packet;
  engine::PacketContents c = engine::ReadPacket(p.data(), p.size());
  ASSERT_FALSE(c.Fields.empty());
  EXPECT_EQ(c.Fields[0].Name, GetParam().FirstField);
  EXPECT_EQ(Records(tools::DumpPacket(c)), GetParam().Records);
  ExpectSameDumpAfterXmlAndBack(p);
}

INSTANTIATE_TEST_SUITE_P(Packets, PacketOnceRefused, testing::ValuesIn(OnceRefusedPackets()),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- object fields

// ID, the object Name of LastName and FirstName, City. The object's own
// cell carries the unchanged bits (with the null bit where the whole object
// is null) and no value.
std::string People(uint16_t objectAttributes = 0, std::vector<std::string> params = {}) {
  BinaryFixture p;
  p.Descriptors = {Desc("ID", TwInt32), Desc("Name", TwObject2, objectAttributes), Desc("LastName", TwString1),
                   Desc("FirstName", TwString1), Desc("City", TwString1)};
  p.DatasetParams = std::move(params);
  p.Rows = {Row(0, {0, 2, 0, 0, 0}, Le32(1) + Short("Lee") + Short("Ann") + Short("Taipei")),
            Row(0, {0, 3, 1, 1, 0}, Le32(2) + Short("Tainan")),
            Row(0, {0, 2, 0, 0, 1}, Le32(3) + Short("Chen") + Short("Bo"))};
  return p.Build();
}

TEST(ObjectField, ItsFieldsBecomeFieldsNamedByTheirPathAndItGetsNone) {
  engine::PacketContents c = Read(People());
  EXPECT_EQ(FieldNames(c), (std::vector<std::string>{"ID", "Name.LastName", "Name.FirstName", "City"}));
  EXPECT_EQ(c.Fields[1].Type, FieldType::String);
  EXPECT_FALSE(c.Fields[1].Hidden());
  EXPECT_EQ(Records(tools::DumpPacket(c)), "records 3\n1\tLee\tAnn\tTaipei\n2\t\t\tTainan\n3\tChen\tBo\t\n");
  EXPECT_EQ(tools::DumpPacket(Read(People(), engine::BinaryRows::ValueByValue)), tools::DumpPacket(c));
}

TEST(ObjectField, ItsFieldsSortAndAreSearchedLikeAnyOther) {
  auto t = LoadTable(People());
  t->SetFieldOrder({1});
  std::vector<int64_t> ids;
  for (int r = 1; r <= t->RecordCount(); ++r) ids.push_back(t->GetValue(t->RowAt(r), 0).Int);
  EXPECT_EQ(ids, (std::vector<int64_t>{2, 3, 1}));
  t->First();
  ASSERT_TRUE(t->Locate(1, "le", AnyCasePartly, TFormatSettings()));
  EXPECT_EQ(t->GetValue(t->RowAt(t->RecNo()), 0).Int, 1);
}

TEST(ObjectField, AHiddenObjectHidesItsFields) {
  engine::PacketContents c = Read(People(engine::faHidden));
  EXPECT_FALSE(c.Fields[0].Hidden());
  EXPECT_TRUE(c.Fields[1].Hidden());
  EXPECT_TRUE(c.Fields[2].Hidden());
  EXPECT_FALSE(c.Fields[3].Hidden());
}

// Field numbers count the object's own cell: 3 is Name.LastName.
TEST(ObjectField, IndexesNumberTheObjectAmongTheFields) {
  engine::PacketContents c =
      Read(People(0, {Param("DEFAULT_ORDER", MakeTypeWord(2, 2, FlagArray), Le32(2) + Le16(3) + Le16(5))}));
  ASSERT_EQ(c.Indexes.size(), 1u);
  EXPECT_EQ(c.Indexes[0].Fields, (std::vector<int>{1, 3}));
}

TEST(ObjectField, AnUnchangedFieldOfAModifiedRowTakesItsOriginalsValue) {
  BinaryFixture p;
  p.Descriptors = {Desc("Name", TwObject2), Desc("LastName", TwString1), Desc("FirstName", TwString1)};
  p.Rows = {Row(1, {2, 0, 0}, Short("Lee") + Short("Ann")), Row(8, {2, 2, 0}, Short("Anna")),
            Row(4, {2, 2, 0}, Short("Bo"))};
  p.DatasetParams = {ChangeLog({2, 1, 8, 3, 0, 4})};
  std::string bytes = p.Build();
  EXPECT_EQ(Records(tools::DumpPacket(Read(bytes))), "records 2\nLee\tAnna\n\tBo\n");
  EXPECT_EQ(tools::DumpPacket(Read(bytes, engine::BinaryRows::ValueByValue)), tools::DumpPacket(Read(bytes)));
}

TEST(ObjectField, AnObjectWithinAnObjectIsNamedByTheWholePath) {
  BinaryFixture p;
  p.Descriptors = {Desc("Name", TwObject2), Desc("Last", TwString1), Desc("Born", TwObject1), Desc("Year", TwInt16),
                   Desc("City", TwString1)};
  p.Rows = {Row(0, {2, 0, 2, 0, 0}, Short("Lee") + Le16(1970) + Short("Taipei"))};
  engine::PacketContents c = Read(p.Build());
  EXPECT_EQ(FieldNames(c), (std::vector<std::string>{"Name.Last", "Name.Born.Year", "City"}));
  EXPECT_EQ(Records(tools::DumpPacket(c)), "records 1\nLee\t1970\tTaipei\n");
}

// Inside a nested table the object's fields count among the level's.
TEST(ObjectField, AnObjectInANestedTableIsAFieldOfItsLevel) {
  BinaryFixture p;
  p.Descriptors = {Desc("LINES", FlagNested | MakeTypeWord(14, 3)) + Desc("Q", TwInt16) + Desc("O", TwObject1) +
                       Desc("X", TwString1) + Le16(0),
                   Desc("AFTER", TwString1)};
  p.DescriptorCount = 5;
  std::string lines = Le32(2) + Row(0, {0, 2, 0}, Le16(1) + Short("x")) + Row(0, {0, 3, 1}, Le16(2));
  p.Rows = {Row(0, {0, 0}, lines + Short("after"))};
  engine::PacketContents c = Read(p.Build());
  EXPECT_EQ(FieldNames(c), (std::vector<std::string>{"LINES", "AFTER"}));
  EXPECT_EQ(Records(tools::DumpPacket(c)), "records 1\n(DATASET){1,x}{2,}\tafter\n");
  EXPECT_EQ(c.Store.GetValue(0, 1).Bytes, "after");
  ExpectSameDumpAfterXmlAndBack(p.Build());
}

TEST(ObjectField, ConversionToXmlAndBackWritesItsFieldsAsFields) { ExpectSameDumpAfterXmlAndBack(People()); }

}  // namespace
}  // namespace enginetest
