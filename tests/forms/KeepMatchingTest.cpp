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
#include <ostream>
#include <string>
#include <vector>

#include "controls/Application.h"
#include "controls/QtTestSupport.h"
#include "controls/Screen.h"
#include "db/Field.h"
#include "forms/FormReadings.h"
#include "forms/FrmQuillmark/FrmQuillmark.h"
#include "forms/MainWindowTest.h"
#include "support/CaseNames.h"
#include "support/PacketFixture.h"

namespace {

constexpr const char* Prints =
    "KEYINTIME:string(19),BARCODE:string(13),PRODUCT:string(10),NOTE:bin.hex:Text\n"
    "2026/01/05 08:00:01,4713953409100,Tea,a\n"
    "2026/01/05 08:00:02,4710000000001,Milk,b\n"
    "2026/01/05 09:10:00,4713953409100,Cake,c\n"
    "2026/01/05 14:00:00,4710000000002,tea leaves,d\n"
    "2026/01/05 14:30:00,4713953409100,Tea,e\n";

class KeepMatchingTest : public MainWindowTest {
 public:
  KeepMatchingTest() { Load(Prints); }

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

};

TEST_F(KeepMatchingTest, WithoutAConditionThereIsNoNoteAndTheWindowIsAsBefore) {
  EXPECT_EQ(Note(), "(none)");
  EXPECT_EQ(Form->FilterNote()->Caption(), "");
  FocusGrid();
  ShowAll();
  EXPECT_EQ(Note(), "(none)");
}

// What a reader on the focused control reads of it besides its name: the
// edit's description, or the grid's focused cell's.
std::string FocusedDescription() {
  QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
  if (!focused) return "(nothing focused)";
  if (focused->role() == QAccessible::Table) focused = focused->focusChild();
  return focused ? focused->text(QAccessible::Description).toStdString() : "(no cell focused)";
}

// One thing the user does in the window.
using TStep = std::function<void(KeepMatchingTest&)>;

TStep Typed(const char* field, const char* text) {
  return [field, text](KeepMatchingTest& t) { t.TypeIn(field, text); };
}
// The edit bound to `field`, the focus left where it is.
TStep EditOn(const char* field) {
  return [field](KeepMatchingTest& t) { t.Form->SearchEdit1->SetDataField(field); };
}
TStep InGrid() { return &KeepMatchingTest::FocusGrid; }
TStep Pressed(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return [key, modifiers](KeepMatchingTest& t) { t.Key(key, modifiers); };
}
TStep Kept() { return &KeepMatchingTest::Keep; }
TStep AllShown() { return &KeepMatchingTest::ShowAll; }
TStep TitleClicked(int column) {
  return [column](KeepMatchingTest& t) { t.Form->DBGrid1TitleClick(t.Form->DBGrid1->Columns()->Items(column)); };
}

struct KeepCase {
  const char* name;
  std::vector<TStep> steps;
  const char* note;
  const char* shown;
  // What the focused control says of the note; not asked when null.
  const char* heard = nullptr;
};
void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class KeepMatchingSteps : public KeepMatchingTest, public testing::WithParamInterface<KeepCase> {};
TEST_P(KeepMatchingSteps, KeepTheMatchingRecordsCountThemAndSayIt) {
  const KeepCase& row = GetParam();
  // A reader asks for the grid's table before it hears anything of it.
  if (row.heard) QAccessible::queryAccessibleInterface(InputWidgetOf(Form->DBGrid1));
  for (const TStep& step : row.steps) step(*this);
  // Heard first: walking the records to read them moves the current one,
  // and a move takes what was said off.
  if (row.heard) {
    EXPECT_EQ(FocusedDescription(), row.heard);
  }
  EXPECT_EQ(Note(), row.note);
  EXPECT_EQ(Shown(), row.shown);
}
INSTANTIATE_TEST_SUITE_P(
    Steps, KeepMatchingSteps,
    testing::Values(
        KeepCase{"a barcode typed in the edit", {Typed("BARCODE", "4713953"), Kept()},
                 "BARCODE begins with \"4713953\" \xC2\xB7 3 of 5 records", "[08:00:01]|09:10:00|14:30:00"},
        KeepCase{"the current value from the grid",
                 {EditOn("PRODUCT"), InGrid(), Pressed(Qt::Key_Down), Pressed(Qt::Key_Down), Kept()},
                 "PRODUCT begins with \"Cake\" \xC2\xB7 1 of 5 records", "[09:10:00]"},
        KeepCase{"letter case ignored", {Typed("PRODUCT", "TEA"), Kept()},
                 "PRODUCT begins with \"TEA\" \xC2\xB7 3 of 5 records", "[08:00:01]|14:00:00|14:30:00"},
        KeepCase{"a second column narrows",
                 {Typed("PRODUCT", "tea"), Kept(), Typed("KEYINTIME", "2026/01/05 14"), Kept()},
                 "PRODUCT begins with \"tea\", KEYINTIME begins with \"2026/01/05 14\" \xC2\xB7 2 of 5 records",
                 "[14:00:00]|14:30:00"},
        KeepCase{"the same column replaces", {Typed("PRODUCT", "tea"), Kept(), Typed("PRODUCT", "mi"), Kept()},
                 "PRODUCT begins with \"mi\" \xC2\xB7 1 of 5 records", "[08:00:02]"},
        KeepCase{"nothing matches", {Typed("BARCODE", "99"), Kept()},
                 "BARCODE begins with \"99\" \xC2\xB7 0 of 5 records", ""},
        KeepCase{"an empty text adds none", {Typed("BARCODE", ""), Kept()}, "(none)",
                 "[08:00:01]|08:00:02|09:10:00|14:00:00|14:30:00"},
        // Typed into, a memo column's search raises its error; the edit
        // shows the current record's value of it.
        KeepCase{"a memo takes none", {InGrid(), EditOn("NOTE"), Kept()},
                 "NOTE is a memo or blob field: it takes no condition",
                 "[08:00:01]|08:00:02|09:10:00|14:00:00|14:30:00"},
        KeepCase{"sorted afterwards by a title", {Typed("BARCODE", "47139"), Kept(), TitleClicked(2), TitleClicked(2)},
                 "BARCODE begins with \"47139\" \xC2\xB7 3 of 5 records", "[08:00:01]|14:30:00|09:10:00"},
        KeepCase{"show all on the same record",
                 {Typed("BARCODE", "47139"), Kept(), InGrid(), Pressed(Qt::Key_End, Qt::ControlModifier), AllShown()},
                 "(none)", "08:00:01|08:00:02|09:10:00|14:00:00|[14:30:00]"},
        KeepCase{"in the search edit the note comes before its column", {Typed("BARCODE", "47139"), Kept()},
                 "BARCODE begins with \"47139\" \xC2\xB7 3 of 5 records", "[08:00:01]|09:10:00|14:30:00",
                 "BARCODE begins with \"47139\" \xC2\xB7 3 of 5 records; BARCODE"},
        KeepCase{"in the grid the note is said on its current cell", {Typed("BARCODE", "47139"), InGrid(), Kept()},
                 "BARCODE begins with \"47139\" \xC2\xB7 3 of 5 records", "[08:00:01]|09:10:00|14:30:00",
                 "BARCODE begins with \"47139\" \xC2\xB7 3 of 5 records"},
        KeepCase{"all records shown again is said",
                 {Typed("BARCODE", "47139"), InGrid(), Kept(), AllShown()}, "(none)",
                 "[08:00:01]|08:00:02|09:10:00|14:00:00|14:30:00", "all 5 records shown"},
        KeepCase{"said once only: a move takes it off",
                 {Typed("BARCODE", "47139"), InGrid(), Kept(), Pressed(Qt::Key_Down)},
                 "BARCODE begins with \"47139\" \xC2\xB7 3 of 5 records", "08:00:01|[09:10:00]|14:30:00", ""},
        KeepCase{"nothing said when no condition was set", {InGrid(), AllShown()}, "(none)",
                 "[08:00:01]|08:00:02|09:10:00|14:00:00|14:30:00", ""}),
    RowName());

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
