// The record table on the real engine, loaded from its library beside the
// test: packets written by the engine's own writers, read back through
// LoadFromFile, shown, searched and ordered.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/EngineLoader.h"
#include "db/Field.h"
#include "engine/PacketBytes.h"
#include "engine/PacketWriter.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"
#include "support/CaseNames.h"
#include "support/ErrorMessage.h"
#include "tools/CsvImport.h"

namespace {

// The QTY values 5, 12, 7 are out of order in the file, so an ascending, a descending and an
// unsorted view each read differently. "Abc12" and "abd" share a prefix only when letter case is
// ignored.
constexpr const char* Csv =
    "KEYINTIME:string(12),QTY:i4,PRINTED:dateTime,PRICE:r8:Money,DAY:date,SECRET:i2\n"
    "Abc12,5,20240305T13:04:05000,1234.5,20240305,1\n"
    "abd,12,20231231T00:00:00000,2.25,20231231,2\n"
    "zed,7,20240101T08:30:00000,10,20240101,3\n";

class RealEngineTest : public DbTest {
 public:
  // Saved is filled in the initializer list, before the body replaces the process-wide settings; a
  // copy taken later would hold the pinned ones.
  RealEngineTest() : Saved(FormatSettings()), Grid(Trace, "G") {
    InstallRecordEngine(nullptr);
    // Pinned: year/month/day, a 24-hour clock, '.' and ','.
    FormatSettings() = TFormatSettings::Invariant();
    // Three rows, as many as Csv has records, so WindowText can show the whole table in its
    // current order.
    Grid.SetBufferCount(3);
    Grid.SetDataSource(DataSource1);
  }
  // The settings outlive the fixture, so later tests in the process would otherwise format with
  // the pinned ones.
  ~RealEngineTest() override { FormatSettings() = Saved; }

  void LoadCsv(bool xml) {
    engine::PacketContents contents = tools::ImportCsv(Csv);
    // Index 5 is SECRET, the last column of Csv; a column added before it there moves the hidden
    // mark to another field.
    contents.Fields[5].Attributes |= engine::faHidden;
    Load(xml ? engine::WriteXmlPacket(contents, true) : engine::WriteBinaryPacket(contents));
  }
  // Joins the display texts in field order with '|'. It does not ask Visible(), so the hidden
  // SECRET appears as the last value.
  std::string Row() {
    std::string row;
    for (int i = 0; i < ClientDataSet1->FieldCount(); ++i)
      row += (i ? "|" : "") + ClientDataSet1->Fields()[i]->DisplayText();
    return row;
  }
  TFormatSettings Saved;
  TraceLink Grid;
};

TEST_F(RealEngineTest, ShowsEveryFieldOfABinaryAndAnXmlPacket) {
  for (bool xml : {false, true}) {
    LoadCsv(xml);
    EXPECT_TRUE(RecordEngineLoaded());
    ASSERT_EQ(ClientDataSet1->FieldCount(), 6);
    EXPECT_EQ(ClientDataSet1->RecordCount(), 3);
    // PRICE 1234.5 gains the thousands separator and two decimals, while the stored PRINTED and
    // DAY digits take the pinned date and time format.
    EXPECT_EQ(Row(), "Abc12|5|2024/03/05 13:04:05|1,234.50|2024/03/05|1") << xml;
    ClientDataSet1->Next();
    // PRINTED is midnight here, and a date and time at midnight shows the date alone.
    EXPECT_EQ(Row(), "abd|12|2023/12/31|2.25|2023/12/31|2") << xml;
    EXPECT_STREQ(ClientDataSet1->FieldByName("PRINTED")->ClassName(), "TDateTimeField");
    EXPECT_STREQ(ClientDataSet1->FieldByName("PRICE")->ClassName(), "TCurrencyField");
    EXPECT_EQ(ClientDataSet1->FieldByName("KEYINTIME")->DisplayWidth(), 12);
    EXPECT_EQ(ClientDataSet1->FieldByName("QTY")->Alignment(), TAlignment::taRightJustify);
    EXPECT_FALSE(ClientDataSet1->FieldByName("SECRET")->Visible());
  }
}

TEST_F(RealEngineTest, LocatesByPrefixIgnoringCaseAndByCompleteValues) {
  LoadCsv(false);
  TField* key = ClientDataSet1->FieldByName("KEYINTIME");
  // Both "Abc12" and "abd" begin with "ab" once case is ignored, and the earlier record wins. The
  // field name is matched without regard to case too.
  EXPECT_TRUE(ClientDataSet1->Locate("keyintime", "ab", {loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(key->Text(), "Abc12");
  EXPECT_TRUE(ClientDataSet1->Locate("KEYINTIME", "abd", {loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(key->Text(), "abd");
  // A search that finds nothing returns false and leaves the current record where it was.
  EXPECT_FALSE(ClientDataSet1->Locate("KEYINTIME", "q", {loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(key->Text(), "abd");
  // With no options the whole value must match; the key text is read as a date and time in the
  // pinned format.
  EXPECT_TRUE(ClientDataSet1->Locate("PRINTED", "2024/01/01 08:30:00", {}));
  EXPECT_EQ(key->Text(), "zed");
  EXPECT_EQ(WindowText(Grid, "KEYINTIME"), "Abc12|abd|[zed]");
  // Every PRINTED value is shown starting with "2", yet the partial-key option does not make a
  // prefix do for a date: the key must convert whole, or the search raises an error and stays on
  // "zed".
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->Locate("PRINTED", "2", {loCaseInsensitive, loPartialKey}); }),
            "'2' is not a valid date and time");
  EXPECT_EQ(key->Text(), "zed");
}

// A truth-value key is a whole literal as the grid shows it, letter case
// ignored; any other text is refused with the record table's error.
struct TruthKey {
  const char* name;
  const char* text;
  const char* found;  // the key of the record made current, or the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TruthKey; without it a failing case is printed as raw bytes.
void PrintTo(const TruthKey& c, std::ostream* os) { *os << c.name; }

class TruthKeys : public RealEngineTest, public ::testing::WithParamInterface<TruthKey> {};

TEST_P(TruthKeys, AreCompleteLiteralsOnly) {
  const TruthKey& c = GetParam();
  engine::PacketContents contents = tools::ImportCsv("KEYINTIME:string(19),B:boolean\nk1,FALSE\nk2,TRUE\nk3,FALSE\n");
  Load(engine::WriteBinaryPacket(contents));
  // Starts on k3, itself FALSE: a search for "False" must still give k1, which shows that it
  // begins at the first record and not at the current one.
  ClientDataSet1->Last();
  std::string found;
  const std::string message = MessageOf([&] {
    if (ClientDataSet1->Locate("B", c.text, {loCaseInsensitive, loPartialKey}))
      found = ClientDataSet1->FieldByName("KEYINTIME")->Text();
  });
  // A search that merely finds nothing leaves `found` empty, which equals no row's expectation, so
  // it fails here and is not mistaken for a refusal.
  EXPECT_EQ(message == "no error" ? found : message, c.found);
  if (message != "no error") {
    EXPECT_EQ(ClientDataSet1->RecNo(), 3) << "nothing moved";
  }
}

// Every row is searched with the partial-key option on, so "t" and "Fals" are refused in spite of
// it.
const TruthKey TruthKeyTable[] = {
    {"True as shown", "True", "k2"},
    {"False as shown", "False", "k1"},
    {"lower case", "true", "k2"},
    {"upper case", "FALSE", "k1"},
    {"mixed case", "tRuE", "k2"},
    {"the first letter", "t", "'t' is not a valid boolean value"},
    {"a longer prefix", "Fals", "'Fals' is not a valid boolean value"},
    {"one", "1", "'1' is not a valid boolean value"},
    {"zero", "0", "'0' is not a valid boolean value"},
    {"minus one", "-1", "'-1' is not a valid boolean value"},
    {"two", "2", "'2' is not a valid boolean value"},
    {"a trailing space", "True ", "'True ' is not a valid boolean value"},
    {"a leading space", " False", "' False' is not a valid boolean value"},
    {"yes", "yes", "'yes' is not a valid boolean value"},
    {"no", "n", "'n' is not a valid boolean value"},
    {"a longer word", "Trueish", "'Trueish' is not a valid boolean value"},
    {"empty", "", "'' is not a valid boolean value"},
};

INSTANTIATE_TEST_SUITE_P(Locate, TruthKeys, ::testing::ValuesIn(TruthKeyTable), RowName());

TEST_F(RealEngineTest, OrdersByFieldListAndByADescendingDefinitionKeepingTheCurrentRecord) {
  LoadCsv(false);
  // "zed" has QTY 7, the middle value in either sort order but the last record in the file, so the
  // brackets show whether the current record was kept through each change.
  ClientDataSet1->Locate("KEYINTIME", "zed", {});
  ClientDataSet1->SetIndexFieldNames("QTY");
  EXPECT_EQ(WindowText(Grid, "QTY"), "5|[7]|12");
  TIndexDef* def = ClientDataSet1->IndexDefs().AddIndexDef();
  def->SetName("iQTY");
  def->SetFields("QTY");
  def->SetDescFields("QTY");
  // The field list is cleared before the index is named, so the next order comes from the
  // definition alone.
  ClientDataSet1->SetIndexFieldNames("");
  ClientDataSet1->SetIndexName("iQTY");
  EXPECT_EQ(WindowText(Grid, "QTY"), "12|[7]|5");
  ClientDataSet1->SetIndexName("");
  // With neither a field list nor an index name, the records return to file order.
  EXPECT_EQ(WindowText(Grid, "QTY"), "5|12|[7]");
}

// As another program writes it: an object field Name of Last and First,
// and a record appended and posted without values (every cell unchanged,
// no original). The object's fields are fields like any other; the empty
// record shows blanks, sorts first with the nulls and matches nothing.
TEST_F(RealEngineTest, ObjectFieldsAndRecordsPostedEmptyAreShownSortedAndSearched) {
  using namespace enginetest;
  // A text cell is one length byte followed by the characters: "k1" becomes the byte 2, then 'k'
  // and '1'.
  auto text = [](const std::string& s) { return char(s.size()) + s; };
  BinaryFixture p;
  p.Descriptors = {Desc("KEYINTIME", TwString1), Desc("Name", 0x010C0002), Desc("Last", TwString1),
                   Desc("First", TwString1)};
  // Each row has one null code per descriptor, the object's included. A cell coded 2 brings no
  // bytes, so the third row carries only "k3" and "Chen".
  p.Rows = {Status(0) + NullBits({0, 2, 0, 0}) + text("k1") + text("Lee") + text("Ann"),
            Status(4) + NullBits({2, 2, 2, 2}),
            Status(4) + NullBits({0, 2, 0, 2}) + text("k3") + text("Chen")};
  Load(p.Build());
  // Four descriptors give three fields: the object has none of its own and survives only as the
  // prefix in "Name.Last".
  ASSERT_EQ(ClientDataSet1->FieldCount(), 3);
  EXPECT_EQ(Row(), "k1|Lee|Ann");
  EXPECT_EQ(ClientDataSet1->Fields()[1]->FieldName(), "Name.Last");
  ClientDataSet1->Next();
  EXPECT_EQ(Row(), "||");
  EXPECT_TRUE(ClientDataSet1->FieldByName("Name.Last")->IsNull());
  ClientDataSet1->SetIndexFieldNames("Name.Last");
  // The empty record was current before the sort and still is, hence the empty brackets in first
  // place.
  EXPECT_EQ(WindowText(Grid, "Name.Last"), "[]|Chen|Lee");
  EXPECT_TRUE(ClientDataSet1->Locate("Name.Last", "le", {loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(Row(), "k1|Lee|Ann");
  // First is null in two of the records, and an empty key does not match a null.
  EXPECT_FALSE(ClientDataSet1->Locate("Name.First", "", {}));
}

TEST_F(RealEngineTest, ARejectedPacketReportsTheEnginesOwnText) {
  const std::string junk = "this is not a packet at all";
  std::string engineText;
  try {
    // The expected text is taken from the engine itself, so the test does not depend on its
    // wording.
    LoadRecordEngine().OpenPacket(junk.data(), junk.size());
  } catch (const EDBClient& e) {
    engineText = e.what();
  }
  // Had the engine accepted the junk, the text would be empty and the comparison below would have
  // nothing to compare with.
  ASSERT_FALSE(engineText.empty());
  try {
    Load(junk);
    FAIL() << "no error";
  } catch (const EDBClient& e) {
    // The match is exact: the table passes the text on without putting its own name in front, as
    // it does for a missing packet.
    EXPECT_EQ(e.what(), engineText);
  }
  EXPECT_FALSE(ClientDataSet1->Active());
}

}  // namespace
