// The main window built from its description: the components, their order,
// links and settings; and the title click: direction from the order in
// force, the marker moving between titles, one descending definition per
// field, the current record kept, the focus in the search edit, the blank
// column of a closed table, and an order the engine refuses; F5's re-read.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "controls/Application.h"
#include "controls/QtTestSupport.h"
#include "controls/Screen.h"
#include "db/Field.h"
#include "forms/FrmQuillmark/FrmQuillmark.h"
#include "support/CaseNames.h"
#include "support/PacketFixture.h"
#include "forms/FormReadings.h"
#include "forms/MainWindowTest.h"

namespace {

class FormTest : public MainWindowTest {
 public:
  // A left click on a column's title, as the user makes it.
  void ClickTitle(int column) {
    ClickGrid(Form->DBGrid1->Geometry().TitleRect(column), Qt::LeftButton);
    ProcessEvents();
  }

  std::string Captions() { return ::Captions(Form); }
  std::string Order() { return ::Order(Form); }
  // The first field's values in the rows shown.
  std::string Column(int column) {
    std::string text;
    for (int row = 0; row < Form->DBGrid1->AccessibleRowCount(); ++row)
      text += (row ? "|" : "") + std::string(Form->DBGrid1->CellText(column, row));
    return text;
  }
};

TEST_F(FormTest, TheDescriptionBuildsTheWindowAsStored) {
  EXPECT_EQ(Form->BoundsRect(), Bounds(192, 110, 696, 480));
  EXPECT_EQ(Form->Caption(), "FormQuillmark");
  EXPECT_EQ(Form->DBGrid1->Align(), alClient);
  EXPECT_TRUE(Form->DBGrid1->ReadOnly());
  EXPECT_EQ(Form->DBGrid1->DataSource(), Form->DataSource1);
  EXPECT_EQ(Form->DataSource1->DataSet(), Form->ClientDataSet1);
  EXPECT_EQ(Form->SearchEdit1->DataSource(), Form->DataSource1);
  EXPECT_EQ(Form->SearchEdit1->DataField(), "KEYINTIME");
  EXPECT_EQ(Form->SearchEdit1->Parent(), Form->Panel1);
  EXPECT_EQ(Form->SearchEdit1->BoundsRect(), Bounds(2, 4, 127, 21));
  EXPECT_EQ(Form->Panel1->Height(), 30);
  EXPECT_EQ(Form->Panel1->Top() + 30, Form->ClientHeight());
  EXPECT_EQ(Form->DBGrid1->Height(), Form->ClientHeight() - 30);
  EXPECT_EQ(Form->ClientDataSet1->DesignLeft(), 112);
  EXPECT_EQ(Form->DataSource1->DesignTop(), 144);
  EXPECT_TRUE(Form->Panel1->Caption().empty());
  // The sample beside the test executable was loaded by FormCreate; the
  // edit shows the first record's KEYINTIME.
  EXPECT_TRUE(Form->ClientDataSet1->Active());
  EXPECT_EQ(Form->SearchEdit1->Text(), Form->ClientDataSet1->FieldByName("KEYINTIME")->DisplayText());
  EXPECT_EQ(Screen->ActiveControl(), Form->DBGrid1);
}

// Each row starts from a window just made, loads the records (KEYINTIME
// b, c, a; CODE x2, x1, x3; QTY 20, 10, 30) and clicks the titles of the
// columns given, in turn.
TEST_F(FormTest, TitleClicksAlternateAndTheDirectionFollowsTheOrderInForce) {
  struct Row {
    const char* name;
    std::vector<int> clicks;
    const char* order;
    std::string captions;
    const char* keys;  // KEYINTIME in the rows shown
  };
  const Row rows[] = {
      {"a first click sorts ascending", {0}, "fields KEYINTIME", Asc + "KEYINTIME|CODE|QTY", "a|b|c"},
      {"a second click on it sorts descending", {0, 0}, "index iKEYINTIME", Desc + "KEYINTIME|CODE|QTY", "c|b|a"},
      {"a third sorts ascending again", {0, 0, 0}, "fields KEYINTIME", Asc + "KEYINTIME|CODE|QTY", "a|b|c"},
      {"after an ascending sort another column sorts descending", {0, 1}, "index iCODE",
       "KEYINTIME|" + Desc + "CODE|QTY", "a|b|c"},
      {"after a descending sort another column sorts ascending", {0, 0, 2}, "fields QTY",
       "KEYINTIME|CODE|" + Asc + "QTY", "c|b|a"},
      {"A, A, then B sorts B ascending", {0, 0, 1}, "fields CODE", "KEYINTIME|" + Asc + "CODE|QTY", "c|b|a"},
      {"the rule holds along a run of clicks", {0, 0, 0, 1, 2}, "fields QTY", "KEYINTIME|CODE|" + Asc + "QTY",
       "c|b|a"},
  };
  for (const Row& row : rows) {
    Remake();
    Load(Records);
    for (int column : row.clicks) ClickTitle(column);
    EXPECT_EQ(Order(), row.order) << row.name;
    EXPECT_EQ(Captions(), row.captions) << row.name;
    EXPECT_EQ(Column(0), row.keys) << row.name;
  }
}

// What a screen reader reads after the edit's name and text: the field it
// searches and how the order in force sorts by it, kept true at each click.
TEST_F(FormTest, TheSearchEditDescribesItsFieldAndItsSortToAssistiveTechnology) {
  Load(Records);
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(InputWidgetOf(Form->SearchEdit1));
  ASSERT_NE(edit, nullptr);
  struct Step {
    int column;  // clicked; -1 for none
    std::string description;
  };
  // The title as shown, its marker included (UTF-8 here).
  const std::string up = "\xE2\x96\xB2", down = "\xE2\x96\xBC";
  const Step steps[] = {
      {-1, "KEYINTIME"},
      {1, up + "CODE, sorted ascending"},
      {1, down + "CODE, sorted descending"},
      {0, up + "KEYINTIME, sorted ascending"},
  };
  for (const Step& step : steps) {
    if (step.column >= 0) ClickTitle(step.column);
    EXPECT_EQ(edit->text(QAccessible::Description).toStdString(), step.description) << step.column;
  }
}

// While the user types, the description says first what the search found:
// the record's value in the searched field and where it stands among all
// records, or that nothing matched; with nothing typed, and back in the
// grid, only the column.
TEST_F(FormTest, TheSearchEditDescriptionTellsWhatTheSearchFound) {
  Load(Records);
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(InputWidgetOf(Form->SearchEdit1));
  ASSERT_NE(edit, nullptr);
  ClickTitle(1);
  const std::string column = "\xE2\x96\xB2" "CODE, sorted ascending";
  struct Step {
    const char* typed;
    std::string description;
  };
  const Step steps[] = {
      {"x3", "x3, row 3 of 3; " + column},
      {"\b\b", column},
      {"q", "no match; " + column},
      {"\bx2", "x2, row 2 of 3; " + column},
  };
  for (const Step& step : steps) {
    QTest::keyClicks(QApplication::focusWidget(), step.typed);
    ProcessEvents();
    EXPECT_EQ(edit->text(QAccessible::Description).toStdString(), step.description) << step.typed;
  }
  Form->DBGrid1->SetFocus();
  ProcessEvents();
  EXPECT_EQ(edit->text(QAccessible::Description).toStdString(), column);
}

TEST_F(FormTest, EachFieldGetsOneDescendingDefinitionHoweverOftenItIsSorted) {
  Load(Records);
  for (int i = 0; i < 6; ++i) ClickTitle(1);
  ClickTitle(0);
  ClickTitle(0);
  TIndexDefs& defs = Form->ClientDataSet1->IndexDefs();
  ASSERT_EQ(defs.Count(), 2);
  EXPECT_EQ(defs[0]->Name(), "iCODE");
  EXPECT_EQ(defs[0]->Fields(), "CODE");
  EXPECT_EQ(defs[0]->DescFields(), "CODE");
  EXPECT_TRUE(defs[0]->Options().Contains(ixDescending));
  EXPECT_EQ(defs[1]->Name(), "iKEYINTIME");
}

TEST_F(FormTest, AClickKeepsTheRecordAndMovesTheFocusIntoTheEditWithItsTextSelected) {
  Load(Records);
  Form->ClientDataSet1->Next();  // c / x1
  ProcessEvents();
  ClickTitle(1);
  EXPECT_EQ(Form->ClientDataSet1->FieldByName("KEYINTIME")->DisplayText(), "c");
  EXPECT_EQ(Form->SearchEdit1->DataField(), "CODE");
  EXPECT_EQ(Form->SearchEdit1->Text(), "x1");
  EXPECT_EQ(Screen->ActiveControl(), Form->SearchEdit1);
  EXPECT_EQ(Form->SearchEdit1->SelLength(), 2);
  // The next key typed replaces the text and searches the sorted column.
  QTest::keyClicks(QApplication::focusWidget(), "x3");
  ProcessEvents();
  EXPECT_EQ(Form->ClientDataSet1->FieldByName("KEYINTIME")->DisplayText(), "a");
  EXPECT_EQ(Form->SearchEdit1->Text(), "x3");
}

TEST_F(FormTest, ATitleThatBeginsWithAMarkerLosesItAtTheNextClick) {
  Load(std::string("KEYINTIME:string(8),") + "\xE2\x96\xBC" "MARK:string(5)\nb,x\n");
  EXPECT_EQ(Captions(), std::string("KEYINTIME|") + Desc + "MARK");
  ClickTitle(0);
  EXPECT_EQ(Captions(), std::string(Asc) + "KEYINTIME|MARK");
}

TEST_F(FormTest, TheBlankColumnOfAClosedTableEmptiesTheSearchFieldAndSortsNothing) {
  Form->ClientDataSet1->Close();
  ProcessEvents();
  ClickTitle(0);
  EXPECT_EQ(Form->SearchEdit1->DataField(), "");
  EXPECT_EQ(Order(), "default");
  EXPECT_EQ(Captions(), "");
  EXPECT_EQ(Screen->ActiveControl(), Form->SearchEdit1);
}

TEST_F(FormTest, AnOrderTheEngineRefusesLeavesTheDefaultOrderAndNoMarker) {
  Load("KEYINTIME:string(8),NOTE:bin.hex:Text\nb,61\na,62\n");
  ClickTitle(0);  // ascending on KEYINTIME, marked
  TMessageBoxWatcher boxes;
  ClickTitle(1);  // descending on a memo: refused
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Boxes().empty(); }, 5000)) << "an error box came up";
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(std::string(boxes.Boxes()[0].Text).find("NOTE"), std::string::npos);
  EXPECT_EQ(Order(), "default");
  EXPECT_EQ(Captions(), "KEYINTIME|NOTE");
  EXPECT_EQ(Form->SearchEdit1->DataField(), "NOTE");
  EXPECT_EQ(Form->ClientDataSet1->IndexDefs().IndexOf("iNOTE"), 0) << "kept for the next try";
  EXPECT_EQ(Screen->ActiveControl(), Form->DBGrid1) << "the focus is not moved";
  // The next click on any column sorts ascending.
  ClickTitle(0);
  EXPECT_EQ(Order(), "fields KEYINTIME");
}

// F5 and the re-read behind it: what the user had stays, the records change.
class RefreshTest : public FormTest {
 public:
  std::string Path() const { return Dir.Path() + "/stubroll.cds"; }
  // Written beside the data file, then renamed over it, as a writer should.
  void Replace(const std::string& bytes) {
    const std::string beside = Dir.Path() + "/stubroll.new";
    std::ofstream(beside, std::ios::binary) << bytes;
    std::filesystem::rename(beside, Path());
  }
  std::string Key() { return Form->ClientDataSet1->FieldByName("KEYINTIME")->DisplayText(); }
  void Type(const char* text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    ProcessEvents();
  }
  std::vector<int> Widths() {
    std::vector<int> widths;
    for (int i = 0; i < Form->DBGrid1->Columns()->Count(); ++i)
      widths.push_back(Form->DBGrid1->Columns()->Items(i)->Width());
    return widths;
  }
};

constexpr const char* MoreRecords =
    "KEYINTIME:string(8),CODE:string(5),QTY:i4\nb,x2,20\nc,x1,10\na,x3,30\nd,x4,40\ne,x5,50\n";

TEST_F(RefreshTest, TheReReadKeepsTheOrderTheMarkerTheRecordAndTheEditsText) {
  Load(Records);
  ClickTitle(1);
  ClickTitle(0);  // KEYINTIME descending, the focus in the edit
  Type("b");
  ASSERT_EQ(Key(), "b");
  const std::vector<int> widths = Widths();
  Replace(CsvPacket(MoreRecords));
  Form->ReloadDataFile(Path());
  ProcessEvents();
  EXPECT_EQ(Column(0), "e|d|c|b|a");
  EXPECT_EQ(Order(), "index iKEYINTIME");
  EXPECT_EQ(Captions(), std::string(Desc) + "KEYINTIME|CODE|QTY");
  EXPECT_EQ(Key(), "b");
  EXPECT_EQ(Form->SearchEdit1->Text(), "b");
  EXPECT_EQ(Form->SearchEdit1->DataField(), "KEYINTIME");
  EXPECT_EQ(Screen->ActiveControl(), Form->SearchEdit1);
  EXPECT_EQ(Widths(), widths);
  // The edit searched nothing by itself, and goes on searching as typed.
  Type("\b");
  Type("d");
  EXPECT_EQ(Key(), "d");
}

// With the focus in the grid, the edit hears of F5's new current record as
// of any move: it shows its value, selected whole.
struct CurrentAfterRefresh {
  const char* name;
  const char* after;  // the file read again; c (the second of b, c, a) was current
  int recNo;
  const char* editText;
};

void PrintTo(const CurrentAfterRefresh& c, std::ostream* os) { *os << c.name; }

class CurrentAfterRefreshes : public RefreshTest, public ::testing::WithParamInterface<CurrentAfterRefresh> {};

TEST_P(CurrentAfterRefreshes, TheEditOutOfTheFocusShowsTheNewCurrentRecord) {
  const CurrentAfterRefresh& c = GetParam();
  Load(Records);
  Form->DBGrid1->SetFocus();
  Form->ClientDataSet1->SetRecNo(2);
  ProcessEvents();
  ASSERT_EQ(Form->SearchEdit1->Text(), "c");
  Replace(CsvPacket(c.after));
  Form->ReloadDataFile(Path());
  ProcessEvents();
  EXPECT_EQ(Form->ClientDataSet1->RecNo(), c.recNo);
  EXPECT_EQ(Form->SearchEdit1->Text(), c.editText);
  EXPECT_EQ(Form->SearchEdit1->SelStart(), 0);
  EXPECT_EQ(Form->SearchEdit1->SelLength(), static_cast<int>(std::string(c.editText).size()));
  EXPECT_EQ(Screen->ActiveControl(), Form->DBGrid1);
}

const CurrentAfterRefresh CurrentAfterRefreshTable[] = {
    {"the record gone: the one now at its place", "KEYINTIME:string(8),CODE:string(5),QTY:i4\nb,x2,20\na,x3,30\nd,x4,40\n", 2, "a"},
    {"the record moved in the order: found again by its values", "KEYINTIME:string(8),CODE:string(5),QTY:i4\na,x3,30\nb,x2,20\nd,x4,40\nc,x1,10\n", 4, "c"},
    {"fewer records than its position: the last", "KEYINTIME:string(8),CODE:string(5),QTY:i4\nb,x2,20\n", 1, "b"},
    {"no records", "KEYINTIME:string(8),CODE:string(5),QTY:i4\n", 0, ""},
    {"other fields: the one now at its place", "KEYINTIME:string(8),QTY:i4\nb,20\nz,1\n", 2, "z"},
};

INSTANTIATE_TEST_SUITE_P(Refresh, CurrentAfterRefreshes, ::testing::ValuesIn(CurrentAfterRefreshTable), RowName());

TEST_F(RefreshTest, WithTheFocusInTheEditItKeepsItsTextAndSelection) {
  Load(Records);
  ClickTitle(1);  // CODE ascending: x1 x2 x3, the focus in the edit
  Type("x");      // the first: c
  Form->SearchEdit1->SetSelStart(1);
  Replace(CsvPacket(MoreRecords));
  Form->ReloadDataFile(Path());
  ProcessEvents();
  EXPECT_EQ(Form->SearchEdit1->Text(), "x");
  EXPECT_EQ(Form->SearchEdit1->SelStart(), 1);
  EXPECT_EQ(Form->SearchEdit1->SelLength(), 0);
  EXPECT_EQ(Key(), "c");
  EXPECT_EQ(Screen->ActiveControl(), Form->SearchEdit1);
}

TEST_F(RefreshTest, AFileWithoutTheSortedFieldShowsWhatAStartWould) {
  Load(Records);
  ClickTitle(2);  // QTY ascending, to be widened
  ClickTitle(1);  // CODE descending, the search field
  DragTitleEdge(0, Form->DBGrid1->Geometry().TitleRect(0).Right + 40);  // KEYINTIME widened
  Form->DBGrid1->SetFocus();
  ProcessEvents();
  const std::vector<int> widths = Widths();
  Replace(CsvPacket("KEYINTIME:string(8),QTY:i4\nb,20\nz,1\n"));
  Form->ReloadDataFile(Path());
  ProcessEvents();
  EXPECT_EQ(Order(), "default");
  EXPECT_EQ(Captions(), "KEYINTIME|QTY");
  EXPECT_EQ(Column(0), "b|z");
  EXPECT_EQ(Form->SearchEdit1->DataField(), "KEYINTIME");
  EXPECT_EQ(Form->SearchEdit1->Text(), Key());
  EXPECT_EQ(Widths()[0], widths[0]) << "the width the user gave KEYINTIME";
}

TEST_F(RefreshTest, AFileWithoutKEYINTIMEGivesTheStartsErrorAndGrid) {
  Load(Records);
  ClickTitle(1);  // CODE ascending, the search field
  const std::string expected = "SearchEdit1: Field 'KEYINTIME' not found";
  Replace(CsvPacket("NOTE:string(8)\nx\ny\n"));
  std::string got;
  try {
    Form->ReloadDataFile(Path());
  } catch (const std::exception& e) {
    got = e.what();
  }
  ProcessEvents();
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(Form->ClientDataSet1->Active());
  EXPECT_EQ(Captions(), "") << "the grid never heard of the opening";
  EXPECT_EQ(Column(0), "");
  EXPECT_EQ(Screen->ActiveControl(), Form->DBGrid1) << "as at start";
  // A file with the field again: what a start shows.
  Replace(CsvPacket(Records));
  Form->ReloadDataFile(Path());
  ProcessEvents();
  EXPECT_EQ(Column(0), "b|c|a");
  EXPECT_EQ(Form->SearchEdit1->Text(), "b");
}

TEST_F(RefreshTest, AFailedReReadKeepsTheRecordsUsable) {
  Load(Records);
  ClickTitle(0);  // KEYINTIME ascending
  Replace("\x96\x19\xE0\xBDgarbage written over the file");
  // The message is the one loading the same file at the start gives.
  TClientDataSet fresh(nullptr);
  std::string expected, got;
  try {
    fresh.LoadFromFile(Path());
  } catch (const std::exception& e) {
    expected = e.what();
  }
  try {
    Form->ReloadDataFile(Path());
  } catch (const std::exception& e) {
    got = e.what();
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Column(0), "a|b|c");
  EXPECT_EQ(Captions(), std::string(Asc) + "KEYINTIME|CODE|QTY");
  ClickTitle(0);
  EXPECT_EQ(Column(0), "c|b|a") << "it still sorts";
  Type("a");
  EXPECT_EQ(Key(), "a") << "and searches";
}

// F5 reads the file beside the executable (the test's sample), wherever
// the focus is in the window.
TEST_F(RefreshTest, F5ReadsTheFileBesideTheExecutableFromTheGridAndFromTheEdit) {
  for (TWinControl* focus : {static_cast<TWinControl*>(Form->DBGrid1), static_cast<TWinControl*>(Form->SearchEdit1)}) {
    Load(Records);
    focus->SetFocus();
    ProcessEvents();
    const std::string text = std::string(Form->SearchEdit1->Text());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ProcessEvents();
    EXPECT_GT(Form->ClientDataSet1->RecordCount(), 3) << focus->Name();
    EXPECT_EQ(Screen->ActiveControl(), focus);
    if (focus == Form->SearchEdit1) {
      EXPECT_EQ(std::string(Form->SearchEdit1->Text()), text) << "F5 types nothing";
    }
  }
}

}  // namespace
