// Keeping only the matching records in the main window: Ctrl+Shift+F in the
// grid or in the search edit takes the edit's column and text as a
// condition, Ctrl+Shift+L shows every record again; the panel's note, a
// label that assistive technology reads by its text, counts the kept ones
// and is not there while no condition is set.
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "controls/Application.h"
#include "controls/QtTestSupport.h"
#include "controls/Screen.h"
#include "db/Field.h"
#include "forms/FormReadings.h"
#include "forms/FrmQuillmark/FrmQuillmark.h"
#include "support/PacketFixture.h"

namespace {

constexpr const char* Prints =
    "KEYINTIME:string(19),BARCODE:string(13),PRODUCT:string(10),NOTE:bin.hex:Text\n"
    "2026/01/05 08:00:01,4713953409100,Tea,a\n"
    "2026/01/05 08:00:02,4710000000001,Milk,b\n"
    "2026/01/05 09:10:00,4713953409100,Cake,c\n"
    "2026/01/05 14:00:00,4710000000002,tea leaves,d\n"
    "2026/01/05 14:30:00,4713953409100,Tea,e\n";

class KeepMatchingTest : public ::testing::Test {
 public:
  KeepMatchingTest() {
    Application->CreateForm(FormQuillmark);
    Form = FormQuillmark;
    Form->Show();
    ProcessEvents();
    LoadCsv(Form->ClientDataSet1, Dir, Prints);
    ProcessEvents();
  }
  ~KeepMatchingTest() override {
    Application->DestroyForms();
    ProcessEvents();
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no widget has the focus";
    QTest::keyClick(focused, key, modifiers);
    ProcessEvents();
  }
  void Keep() { Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); }
  void ShowAll() { Key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier); }
  // The edit bound to `field` with the focus, `text` typed into it.
  void TypeIn(const char* field, const char* text) {
    FocusGrid();
    Form->SearchEdit1->SetDataField(field);
    Form->SetActiveControl(Form->SearchEdit1);
    ProcessEvents();
    Key(Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), text);
    ProcessEvents();
  }
  void FocusGrid() {
    Form->DBGrid1->SetFocus();
    ProcessEvents();
  }
  // The note as the user sees it, in UTF-8: what assistive technology
  // reads, or "(none)" while it is hidden.
  std::string Note() {
    QWidget* note = InputWidgetOf(Form->FilterNote());
    if (!note->isVisible()) return "(none)";
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(note);
    EXPECT_EQ(a->role(), QAccessible::StaticText);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), AnsiToUtf8(Form->FilterNote()->Caption()));
    return a->text(QAccessible::Name).toStdString();
  }
  // The KEYINTIME of each record shown, "|"-separated, the current one in brackets.
  std::string Shown() {
    TClientDataSet* t = Form->ClientDataSet1;
    std::string shown;
    const std::string current = t->IsEmpty() ? "" : std::string(t->FieldByName("KEYINTIME")->DisplayText());
    const int recNo = t->RecNo();
    for (t->First(); !t->Eof(); t->Next()) {
      std::string time = std::string(t->FieldByName("KEYINTIME")->DisplayText()).substr(11);
      shown += (shown.empty() ? "" : "|") + (t->FieldByName("KEYINTIME")->DisplayText() == current ? "[" + time + "]" : time);
    }
    t->SetRecNo(recNo);
    return shown;
  }

  TInvariantFormatSettings Settings;
  TTempDir Dir;
  TFormQuillmark* Form = nullptr;
};

TEST_F(KeepMatchingTest, WithoutAConditionThereIsNoNoteAndTheWindowIsAsBefore) {
  EXPECT_EQ(Note(), "(none)");
  EXPECT_EQ(Form->FilterNote()->Caption(), "");
  FocusGrid();
  ShowAll();
  EXPECT_EQ(Note(), "(none)");
}

struct KeepCase {
  const char* Name;
  std::function<void(KeepMatchingTest&)> Steps;
  const char* Note;
  const char* Shown;
};
void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.Name; }

class KeepCases : public KeepMatchingTest, public testing::WithParamInterface<KeepCase> {};
TEST_P(KeepCases, KeepTheMatchingRecordsAndCountThem) {
  GetParam().Steps(*this);
  EXPECT_EQ(Note(), GetParam().Note);
  EXPECT_EQ(Shown(), GetParam().Shown);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepCases,
    testing::Values(
        KeepCase{"ABarcodeTypedInTheEdit",
                 [](KeepMatchingTest& t) {
                   t.TypeIn("BARCODE", "4713953");
                   t.Keep();
                 },
                 "BARCODE begins with \"4713953\" \xC2\xB7 3 of 5 records", "[08:00:01]|09:10:00|14:30:00"},
        KeepCase{"TheCurrentValueFromTheGrid",
                 [](KeepMatchingTest& t) {
                   t.Form->SearchEdit1->SetDataField("PRODUCT");
                   t.FocusGrid();
                   t.Key(Qt::Key_Down);
                   t.Key(Qt::Key_Down);
                   t.Keep();
                 },
                 "PRODUCT begins with \"Cake\" \xC2\xB7 1 of 5 records", "[09:10:00]"},
        KeepCase{"LetterCaseIgnored",
                 [](KeepMatchingTest& t) {
                   t.TypeIn("PRODUCT", "TEA");
                   t.Keep();
                 },
                 "PRODUCT begins with \"TEA\" \xC2\xB7 3 of 5 records", "[08:00:01]|14:00:00|14:30:00"},
        KeepCase{"ASecondColumnNarrows",
                 [](KeepMatchingTest& t) {
                   t.TypeIn("PRODUCT", "tea");
                   t.Keep();
                   t.TypeIn("KEYINTIME", "2026/01/05 14");
                   t.Keep();
                 },
                 "PRODUCT begins with \"tea\", KEYINTIME begins with \"2026/01/05 14\" \xC2\xB7 2 of 5 records",
                 "[14:00:00]|14:30:00"},
        KeepCase{"TheSameColumnReplaces",
                 [](KeepMatchingTest& t) {
                   t.TypeIn("PRODUCT", "tea");
                   t.Keep();
                   t.TypeIn("PRODUCT", "mi");
                   t.Keep();
                 },
                 "PRODUCT begins with \"mi\" \xC2\xB7 1 of 5 records", "[08:00:02]"},
        KeepCase{"NothingMatches",
                 [](KeepMatchingTest& t) {
                   t.TypeIn("BARCODE", "99");
                   t.Keep();
                 },
                 "BARCODE begins with \"99\" \xC2\xB7 0 of 5 records", ""},
        KeepCase{"AnEmptyTextAddsNone",
                 [](KeepMatchingTest& t) {
                   t.TypeIn("BARCODE", "");
                   t.Keep();
                 },
                 "(none)", "[08:00:01]|08:00:02|09:10:00|14:00:00|14:30:00"},
        KeepCase{"AMemoTakesNone",
                 [](KeepMatchingTest& t) {
                   // Typed into, a memo column's search raises its error; the
                   // edit shows the current record's value of it.
                   t.FocusGrid();
                   t.Form->SearchEdit1->SetDataField("NOTE");
                   t.Keep();
                 },
                 "NOTE is a memo or blob field: it takes no condition",
                 "[08:00:01]|08:00:02|09:10:00|14:00:00|14:30:00"},
        KeepCase{"SortedAfterwardsByATitle",
                 [](KeepMatchingTest& t) {
                   t.TypeIn("BARCODE", "47139");
                   t.Keep();
                   t.Form->DBGrid1TitleClick(t.Form->DBGrid1->Columns()->Items(2));
                   t.Form->DBGrid1TitleClick(t.Form->DBGrid1->Columns()->Items(2));
                 },
                 "BARCODE begins with \"47139\" \xC2\xB7 3 of 5 records", "[08:00:01]|14:30:00|09:10:00"},
        KeepCase{"ShowAllOnTheSameRecord",
                 [](KeepMatchingTest& t) {
                   t.TypeIn("BARCODE", "47139");
                   t.Keep();
                   t.FocusGrid();
                   t.Key(Qt::Key_End, Qt::ControlModifier);
                   t.ShowAll();
                 },
                 "(none)", "08:00:01|08:00:02|09:10:00|14:00:00|[14:30:00]"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KeepMatchingTest, EachChangeOfTheNoteChangesTheNameAssistiveTechnologyReads) {
  TypeIn("BARCODE", "47139");
  Keep();
  EXPECT_EQ(Note(), "BARCODE begins with \"47139\" \xC2\xB7 3 of 5 records");
  TypeIn("PRODUCT", "t");
  Keep();
  EXPECT_EQ(Note(), "BARCODE begins with \"47139\", PRODUCT begins with \"t\" \xC2\xB7 2 of 5 records");
  ShowAll();
  EXPECT_EQ(Note(), "(none)");
  EXPECT_EQ(Form->FilterNote()->Caption(), "");
}

// What a reader on the focused control reads of it besides its name: the
// edit's description, or the grid's focused cell's. The grid's table is
// asked for first, as a reader does before it hears anything of it.
std::string FocusedDescription() {
  QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
  if (!focused) return "(nothing focused)";
  if (focused->role() == QAccessible::Table) focused = focused->focusChild();
  return focused ? focused->text(QAccessible::Description).toStdString() : "(no cell focused)";
}

struct HeardCase {
  const char* Name;
  std::function<void(KeepMatchingTest&)> Steps;
  const char* Description;
};
void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.Name; }

class HeardCases : public KeepMatchingTest, public testing::WithParamInterface<HeardCase> {};
TEST_P(HeardCases, TheFocusedControlSaysTheNote) {
  QAccessible::queryAccessibleInterface(InputWidgetOf(Form->DBGrid1));
  GetParam().Steps(*this);
  EXPECT_EQ(FocusedDescription(), GetParam().Description);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, HeardCases,
    testing::Values(
        HeardCase{"InTheSearchEditBeforeItsColumn",
                  [](KeepMatchingTest& t) {
                    t.TypeIn("BARCODE", "47139");
                    t.Keep();
                  },
                  "BARCODE begins with \"47139\" \xC2\xB7 3 of 5 records; BARCODE"},
        HeardCase{"InTheGridOnItsCurrentCell",
                  [](KeepMatchingTest& t) {
                    t.TypeIn("BARCODE", "47139");
                    t.FocusGrid();
                    t.Keep();
                  },
                  "BARCODE begins with \"47139\" \xC2\xB7 3 of 5 records"},
        HeardCase{"AllRecordsShownAgain",
                  [](KeepMatchingTest& t) {
                    t.TypeIn("BARCODE", "47139");
                    t.FocusGrid();
                    t.Keep();
                    t.ShowAll();
                  },
                  "all 5 records shown"},
        HeardCase{"OnceOnly_AMoveTakesItOff",
                  [](KeepMatchingTest& t) {
                    t.TypeIn("BARCODE", "47139");
                    t.FocusGrid();
                    t.Keep();
                    t.Key(Qt::Key_Down);
                  },
                  ""},
        HeardCase{"NothingWhenNoConditionWasSet",
                  [](KeepMatchingTest& t) {
                    t.FocusGrid();
                    t.ShowAll();
                  },
                  ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KeepMatchingTest, AClosedTableTakesNoConditionAndTheNoteSaysSo) {
  Form->ClientDataSet1->Close();
  ProcessEvents();
  FocusGrid();
  Keep();
  EXPECT_EQ(Note(), "No records are open: no condition was set");
  EXPECT_TRUE(Form->ClientDataSet1->Conditions().empty());
}

TEST_F(KeepMatchingTest, ReadingTheFileAgainKeepsTheConditionsAndCountsAfresh) {
  TypeIn("BARCODE", "47139");
  Keep();
  const std::string path = Dir.Path() + "/stubroll.cds", beside = Dir.Path() + "/stubroll.new";
  std::ofstream(beside, std::ios::binary) << CsvPacket(std::string(Prints) + "2026/01/06 07:00:00,4713953409101,Tea,f\n");
  std::filesystem::rename(beside, path);
  Form->ReloadDataFile(path);
  ProcessEvents();
  EXPECT_EQ(Note(), "BARCODE begins with \"47139\" \xC2\xB7 4 of 6 records");
}

}  // namespace
