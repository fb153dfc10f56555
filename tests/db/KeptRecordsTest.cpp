// Conditions on the record table, on the real engine: the records kept after
// each step (a sort, a search, a re-read, a condition more or cleared) are
// those a plain filter of every record as shown keeps, in the same order.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "DbTestSupport.h"
#include "db/EngineLoader.h"
#include "db/Field.h"
#include "engine/PacketWriter.h"
#include "rtl/FormatSettings.h"
#include "support/ErrorMessage.h"
#include "tools/CsvImport.h"

namespace {

// Prints of a few barcodes by a few operators over three days.
std::string PrintsCsv(int rows, unsigned seed) {
  // A fixed seed gives the same records on each run, so a failure can be repeated.
  std::mt19937 random(seed);
  std::string csv = "ID:i4,BARCODE:string(13),PRODUCT:string(10),OPERATOR:string(8),KEYINTIME:dateTime,QTY:i4\n";
  for (int id = 1; id <= rows; ++id) {
    char time[32];
    std::snprintf(time, sizeof time, "2026010%uT%02u:%02u:%02u000", 5 + unsigned(random() % 3),
                  unsigned(random() % 24), unsigned(random() % 60), unsigned(random() % 60));
    // Four barcodes result, 4713939534090 to 4713939534093, with products P0 to P8, operators opa
    // to opc and quantities 0 to 149. The texts the tests search for rely on these ranges.
    csv += std::to_string(id) + ",471393953409" + std::to_string(random() % 4) + ",P" +
           std::to_string(random() % 9) + ",op" + char('a' + random() % 3) + "," + time + "," +
           std::to_string(random() % 150) + "\n";
  }
  return csv;
}

class KeptRecordsTest : public DbTest {
 public:
  KeptRecordsTest() : Saved(FormatSettings()), Whole(new TClientDataSet(&Form)) {
    InstallRecordEngine(nullptr);
    // Conditions compare texts as shown, so dates and numbers must not depend on the machine's own
    // settings. The settings are shared by the whole process, which is why the destructor puts the
    // saved ones back.
    FormatSettings() = TFormatSettings::Invariant();
  }
  ~KeptRecordsTest() override { FormatSettings() = Saved; }

  // Each call writes under the same name, so a second Write changes what a re-read of Path()
  // finds.
  void Write(int rows, unsigned seed) {
    Dir.File("stubroll.cds", engine::WriteBinaryPacket(tools::ImportCsv(PrintsCsv(rows, seed))));
  }
  std::string Path() const { return Dir.Name("stubroll.cds"); }

  // The IDs of the records in the order in force, from the first.
  static std::vector<std::string> Ids(TClientDataSet& t) {
    std::vector<std::string> ids;
    int recNo = t.RecNo();
    for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("ID")->DisplayText());
    // The walk moves the current record, so the place is put back and a test can go on from where
    // it stood.
    t.SetRecNo(recNo);
    return ids;
  }
  // A plain filter of every record of the file, read afresh and put in the
  // same order: each condition's value as shown begins with its text, ASCII
  // letters folded.
  std::vector<std::string> PlainFilter() {
    Whole->LoadFromFile(Path());
    // Whole may still carry the order of an earlier call, so both kinds are cleared before the one
    // in force on ClientDataSet1 is copied.
    Whole->SetIndexName("");
    Whole->SetIndexFieldNames("");
    if (!ClientDataSet1->IndexFieldNames().empty()) Whole->SetIndexFieldNames(ClientDataSet1->IndexFieldNames());
    if (!ClientDataSet1->IndexName().empty()) {
      // The index is defined on ClientDataSet1, so Whole needs a definition of its own with the
      // same fields before it can select the name. A second call finds it already there and does
      // not add it twice.
      if (Whole->IndexDefs().IndexOf(ClientDataSet1->IndexName()) < 0) {
        const TIndexDef* def = ClientDataSet1->IndexDefs().Find(ClientDataSet1->IndexName());
        Whole->IndexDefs().Add(def->Name(), def->Fields(), {ixDescending})->SetDescFields(def->DescFields());
      }
      Whole->SetIndexName(ClientDataSet1->IndexName());
    }
    std::vector<std::string> ids;
    for (Whole->First(); !Whole->Eof(); Whole->Next()) {
      bool kept = true;
      for (const auto& c : ClientDataSet1->Conditions()) {
        std::string shown = Whole->FieldByName(c.FieldName)->DisplayText();
        // The length is checked first because std::equal reads as many characters from the shown
        // text as the condition has. The cast matters since toupper takes no negative char values.
        // "OPB" keeps "opb".
        kept = kept && shown.size() >= c.Text.size() &&
               std::equal(c.Text.begin(), c.Text.end(), shown.begin(),
                          [](char a, char b) { return std::toupper(uint8_t(a)) == std::toupper(uint8_t(b)); });
      }
      if (kept) ids.push_back(Whole->FieldByName("ID")->DisplayText());
    }
    return ids;
  }
  // Names the index after its field, "iQTY" for QTY, and defines it on first use. The field order
  // is cleared so that the index alone decides.
  void SortDescending(const char* field) {
    AnsiString name = AnsiString("i") + field;
    if (ClientDataSet1->IndexDefs().IndexOf(name) < 0)
      ClientDataSet1->IndexDefs().Add(name, field, {ixDescending})->SetDescFields(field);
    ClientDataSet1->SetIndexFieldNames("");
    ClientDataSet1->SetIndexName(name);
  }

  TFormatSettings Saved;
  TClientDataSet* Whole;
};

// Name also becomes part of the test's name, so it has to be unique and made of letters and
// digits.
struct KeptStep {
  const char* Name;
  std::function<void(KeptRecordsTest&)> Apply;
};
// GoogleTest finds this by the argument's type and prints the name instead of the struct's bytes.
void PrintTo(const KeptStep& s, std::ostream* os) { *os << s.Name; }

class KeptSteps : public KeptRecordsTest, public testing::WithParamInterface<KeptStep> {};

// The expected list is worked out after the step, from the conditions and order then in force, so
// a new step needs no list of its own.
TEST_P(KeptSteps, KeepWhatAPlainFilterKeepsInTheOrderInForce) {
  Write(600, 1);
  ClientDataSet1->LoadFromFile(Path());
  ClientDataSet1->AddCondition("BARCODE", "4713939534092");
  GetParam().Apply(*this);
  std::vector<std::string> expected = PlainFilter();
  // Without this, two empty lists would agree and the test would prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Ids(*ClientDataSet1), expected);
  EXPECT_EQ(ClientDataSet1->RecordCount(), int(expected.size()));
}
// Some steps lean on the data. "operator" with "OPB" tests folding in both the field name and the
// text. QTY "1" keeps 1, 10 to 19 and 100 to 149. A second BARCODE condition must replace the
// first, as no barcode begins with both.
INSTANTIATE_TEST_SUITE_P(
    Steps, KeptSteps,
    testing::Values(
        KeptStep{"ABarcodesPrints", [](KeptRecordsTest&) {}},
        KeptStep{"SortedByProduct", [](KeptRecordsTest& t) { t.ClientDataSet1->SetIndexFieldNames("PRODUCT"); }},
        KeptStep{"SortedByTimeDescending", [](KeptRecordsTest& t) { t.SortDescending("KEYINTIME"); }},
        KeptStep{"ByOneOperatorToo", [](KeptRecordsTest& t) { t.ClientDataSet1->AddCondition("operator", "OPB"); }},
        KeptStep{"AnHourOfTheirTimes",
                 [](KeptRecordsTest& t) { t.ClientDataSet1->AddCondition("KEYINTIME", "2026/01/06 1"); }},
        KeptStep{"QuantitiesBeginningWithOne", [](KeptRecordsTest& t) { t.ClientDataSet1->AddCondition("QTY", "1"); }},
        KeptStep{"TheBarcodesConditionReplaced",
                 [](KeptRecordsTest& t) { t.ClientDataSet1->AddCondition("BARCODE", "4713939534090"); }},
        KeptStep{"ReadAgainWithOtherRecords",
                 [](KeptRecordsTest& t) {
                   // The order is set before the file is rewritten, so both it and the condition
                   // have to outlive the re-read.
                   t.ClientDataSet1->SetIndexFieldNames("PRODUCT");
                   t.Write(900, 2);
                   t.ClientDataSet1->ReloadFromFile(t.Path());
                 }},
        KeptStep{"SortedThenCleared",
                 [](KeptRecordsTest& t) {
                   // 600 records share 150 possible quantities, so the order among equal ones is
                   // compared as well.
                   t.SortDescending("QTY");
                   t.ClientDataSet1->ClearConditions();
                 }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KeptRecordsTest, ASearchLooksAmongTheKeptRecordsAndClearingStaysOnTheSameRecord) {
  Write(600, 3);
  ClientDataSet1->LoadFromFile(Path());
  ClientDataSet1->AddCondition("BARCODE", "4713939534091");
  ClientDataSet1->SetIndexFieldNames("PRODUCT");
  // Products run from P0 to P8, so the partial key "p5" can match P5 alone, and then only with
  // case ignored.
  ASSERT_TRUE(ClientDataSet1->Locate("PRODUCT", "p5", {TLocateOption::loCaseInsensitive, TLocateOption::loPartialKey}));
  EXPECT_EQ(ClientDataSet1->FieldByName("BARCODE")->DisplayText(), "4713939534091");
  const std::vector<std::string> kept = Ids(*ClientDataSet1);
  const std::string found = ClientDataSet1->FieldByName("ID")->DisplayText();
  // The first kept record, in the order in force, whose product begins with P5.
  std::vector<std::string> expected = PlainFilter();
  // PlainFilter leaves Whole at its end but in the same order. Walking again from the first stops
  // on the record the search should have found.
  for (Whole->First(); !Whole->Eof(); Whole->Next())
    if (Whole->FieldByName("BARCODE")->DisplayText() == "4713939534091" &&
        Whole->FieldByName("PRODUCT")->DisplayText() == "P5")
      break;
  EXPECT_EQ(found, Whole->FieldByName("ID")->DisplayText());
  EXPECT_EQ(kept, expected);

  ClientDataSet1->ClearConditions();
  // The record's number may change as the others come back, so its ID is what is compared.
  EXPECT_EQ(ClientDataSet1->FieldByName("ID")->DisplayText(), found);
  EXPECT_EQ(ClientDataSet1->RecordCount(), 600);
  EXPECT_EQ(ClientDataSet1->AllRecordCount(), 600);
  EXPECT_EQ(Ids(*ClientDataSet1), PlainFilter());
}

// The generated barcodes begin with 4713, so "999" fits none. AllRecordCount still counts the
// records left out, and clearing brings them back.
TEST_F(KeptRecordsTest, ATextNoValueBeginsWithKeepsNothingAndNoErrorIsRaised) {
  Write(50, 4);
  ClientDataSet1->LoadFromFile(Path());
  ClientDataSet1->AddCondition("BARCODE", "999");
  EXPECT_EQ(ClientDataSet1->RecordCount(), 0);
  EXPECT_TRUE(ClientDataSet1->IsEmpty());
  EXPECT_EQ(ClientDataSet1->AllRecordCount(), 50);
  ClientDataSet1->ClearConditions();
  EXPECT_EQ(ClientDataSet1->RecordCount(), 50);
}

TEST_F(KeptRecordsTest, AClosedTableTakesNoCondition) {
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->AddCondition("BARCODE", "4"); }),
            "ClientDataSet1: Cannot perform this operation on a closed dataset");
  // The refused condition must not be remembered either, or it would take effect at a later load.
  EXPECT_TRUE(ClientDataSet1->Conditions().empty());
  EXPECT_EQ(ClientDataSet1->AllRecordCount(), 0);
}

TEST_F(KeptRecordsTest, AFieldTheReadRecordsLackTakesItsConditionWithIt) {
  Write(100, 5);
  ClientDataSet1->LoadFromFile(Path());
  ClientDataSet1->AddCondition("OPERATOR", "opa");
  ClientDataSet1->AddCondition("BARCODE", "4713939534093");
  // The new file has no OPERATOR, so that condition must go with its field, while the one on
  // BARCODE stays and keeps records 1 and 3 of the three.
  Dir.File("stubroll.cds", engine::WriteBinaryPacket(tools::ImportCsv(
                               "ID:i4,BARCODE:string(13)\n1,4713939534093\n2,4713939534090\n3,4713939534093\n")));
  ClientDataSet1->ReloadFromFile(Path());
  ASSERT_EQ(ClientDataSet1->Conditions().size(), 1u);
  EXPECT_EQ(ClientDataSet1->Conditions()[0].FieldName, "BARCODE");
  EXPECT_EQ(Ids(*ClientDataSet1), (std::vector<std::string>{"1", "3"}));
}

}  // namespace
