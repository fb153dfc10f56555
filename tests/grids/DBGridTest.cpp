// TDBGrid over a real record table: default columns and their widths, what
// it shows in each state of the table, keyboard, wheel and scroll-bar
// navigation, following the table after a locate, the highlighted current
// cell, the in-place box and the clipboard, and that nothing changes data.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "GridTestSupport.h"
#include "controls/QtTestSupport.h"
#include "db/Field.h"
#include "db/FieldDataLink.h"
#include "support/CaseNames.h"

namespace {

// Drives a grid on a test form: a test loads CSV text into the table, sends keys, mouse or wheel
// events, and compares record numbers, rows in view, geometry or painted pixels with what it
// expects. The suites with parameters keep one body and describe each case as a row of a table.
// How many rows fit is known only once the grid is laid out, so expected positions that depend on
// it are written relative to R and resolved by WithRows inside the test.
QAbstractScrollArea* Area(TDBGrid* grid) { return dynamic_cast<QAbstractScrollArea*>(grid->Native()); }
// Reads the scroll-bar policy, not the bar's visibility, so it also answers for a form that has
// not been shown.
bool VerticalBarShown(TDBGrid* grid) { return Area(grid)->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }


TEST_F(GridTest, ColumnWidthsComeFromDisplayWidthsTitlesAndTheUser) {
  // Closed: one blank column, 64 pixels.
  ASSERT_EQ(Grid()->Columns()->Count(), 1);
  EXPECT_EQ(Grid()->Columns()->Items(0)->Field(), nullptr);
  EXPECT_EQ(Grid()->Columns()->Items(0)->Width(), 64);

  Load("CODE:string(12),A_RATHER_LONG_TITLE:i2\nx,1\n");
  ASSERT_EQ(Grid()->Columns()->Count(), 2);
  // The twelve characters of string(12) decide here, as the title CODE needs no more; 4 pixels are
  // added to the text's width.
  EXPECT_EQ(Grid()->Columns()->Items(0)->Width(), 12 * DigitWidth() + 4);
  // The data would need 6 digits; the title is wider.
  EXPECT_EQ(Grid()->Columns()->Items(1)->Width(), TextWidth("A_RATHER_LONG_TITLE") + 4);

  // A width the user dragged stays through a layout; the others follow.
  Show();
  TColumn* code = Grid()->Columns()->Items(0);
  const TRect title = Grid()->Geometry().TitleRect(0);
  // The press lands one pixel inside the right edge, in the resize zone. From Right - 1 to Right +
  // 30 the pointer travels 31 pixels, and the column grows by just that.
  Press(title.Right - 1, 5);
  Move(title.Right + 30, 5);
  Release(title.Right + 30, 5);
  EXPECT_EQ(code->Width(), title.Width() + 31);
  EXPECT_EQ(Form->Clicks, "") << "a resize is no title click";
  code->Title()->SetCaption("A CAPTION FAR WIDER THAN THE DRAGGED COLUMN");
  // With so short a title the 6 digits of the i2 field decide the width. That this column shrinks
  // proves a layout ran, so the dragged width beside it was really kept.
  Grid()->Columns()->Items(1)->Title()->SetCaption("N");
  EXPECT_EQ(Grid()->Columns()->Items(0), code) << "the column of a field still shown is kept";
  EXPECT_EQ(code->Width(), title.Width() + 31);
  EXPECT_EQ(Grid()->Columns()->Items(1)->Width(), 6 * DigitWidth() + 4);
}

TEST_F(GridTest, HiddenFieldsGetNoColumn) {
  // The second argument names the fields to hide. Column indexes count shown fields only, so NAME
  // is column 1 although it is the third field.
  Load("ID:i4,SECRET:string(5),NAME:string(5)\n1,s,n\n", {"SECRET"});
  EXPECT_EQ(Captions(), "ID|NAME");
  EXPECT_EQ(Grid()->Columns()->Items(1)->FieldName(), "NAME");
}

TEST_F(GridTest, TitleCaptionsAreTheFieldsDisplayLabels) {
  Load("ID:i4,NAME:string(5)\n1,a\n");
  TColumnTitle* title = Grid()->Columns()->Items(1)->Title();
  TField* field = Table()->FieldByName("NAME");
  // The caption is not the column's own: setting it writes the field's DisplayLabel, from which
  // the accessible header follows.
  title->SetCaption("\xA1\xB6NAME");
  EXPECT_EQ(field->DisplayLabel(), "\xA1\xB6NAME");
  EXPECT_EQ(Grid()->AccessibleColumnHeader(1), "\xA1\xB6NAME");
  title->SetCaption("NAME");
  EXPECT_EQ(field->DisplayLabel(), "") << "the field name itself clears the label";
  EXPECT_EQ(title->Caption(), "NAME");
  Table()->Close();
  // Closing leaves one blank column without a field, so the title has to be fetched again, and a
  // caption set on it has nowhere to be kept.
  title = Grid()->Columns()->Items(0)->Title();
  title->SetCaption("ignored");
  EXPECT_EQ(title->Caption(), "");
}

struct StateCase {
  const char* name;
  // Runs after Show, so the grid has to take up the new state while it is on the screen.
  std::function<void(GridTest&)> arrange;
  const char* captions;
  const char* rows;      // column 0, current row in brackets
  bool verticalBar;
};

// gtest finds this by the argument's type and prints the case's name instead of the bytes of the
// struct. The other PrintTo overloads serve the same end.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class StateTest : public GridTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateTest, ShowsEachStateOfTheTable) {
  const StateCase& c = GetParam();
  Show();
  c.arrange(*this);
  EXPECT_EQ(Captions(), c.captions);
  EXPECT_EQ(Rows(), c.rows);
  EXPECT_EQ(VerticalBarShown(Grid()), c.verticalBar);
  // The keyboard moves nothing where there is nothing to move through.
  if (c.verticalBar) return;
  // The cases that get here hold at most one record, so neither the next row nor the last one is a
  // different place.
  Key(Qt::Key_Down);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Rows(), c.rows);
}

TEST_F(GridTest, TheGridFollowsItsFieldLinkNeighbourOnlyIfTold) {
  // A field link attached after the grid hears of the opening first; when
  // it fails, the grid never learns that the table opened.
  TFieldDataLink edit;
  edit.SetControl(Form->Edit1);
  edit.SetDataSource(Form->DataSource1);
  // NumberedCsv has only the fields ID and NAME, so this link cannot find its field and throws
  // while the table opens. The table is active by then, but the grid still shows its closed state.
  edit.SetFieldName("KEYINTIME");
  EXPECT_THROW(Load(NumberedCsv(3)), std::exception);
  EXPECT_TRUE(Table()->Active());
  EXPECT_EQ(Captions(), "");
  EXPECT_EQ(Grid()->Columns()->Items(0)->Field(), nullptr);
  EXPECT_EQ(Rows(), "");
  EXPECT_FALSE(VerticalBarShown(Grid()));
  // Detaches the failing link, so that later changes of the data source no longer reach it.
  edit.SetDataSource(nullptr);
}

// An open table without records shows one blank current row, written "[]", while a closed table
// gives no row at all, "". The bar appears from two records on. The names contain spaces, which
// gtest does not accept in test names, hence RowName().
INSTANTIATE_TEST_SUITE_P(
    States, StateTest,
    ::testing::Values(
        StateCase{"closed", [](GridTest&) {}, "", "", false},
        StateCase{"open without records", [](GridTest& t) { t.Load("ID:i4,NAME:string(5)\n"); }, "ID|NAME", "[]",
                  false},
        StateCase{"one record", [](GridTest& t) { t.Load(NumberedCsv(1)); }, "ID|NAME", "[1]", false},
        StateCase{"two records", [](GridTest& t) { t.Load(NumberedCsv(2)); }, "ID|NAME", "[1]|2", true},
        StateCase{"closed after being open",
                  [](GridTest& t) {
                    // Five records first give the grid captions, rows and a bar, so that closing
                    // has something to clear.
                    t.Load(NumberedCsv(5));
                    t.Form->ClientDataSet1->Close();
                  },
                  "", "", false}),
    RowName());

TEST_F(GridTest, AClosedTableHasNoCurrentRowAndTheBlankRowShowsNoIndicator) {
  Show();
  int row = 0, column = 0;
  // A false result means there is no current cell; row and column are outputs that count only when
  // it is true.
  EXPECT_FALSE(Grid()->AccessibleCurrentCell(row, column));
  EXPECT_EQ(Grid()->AccessibleRowCount(), 0) << "the blank row is no record";
  EXPECT_EQ(Grid()->AccessibleColumnCount(), 1);
  // The link's buffer is sized by the rows that fit in the grid, even while the table is closed.
  EXPECT_EQ(Grid()->DataLink().BufferCount(), Grid()->Geometry().DataRowCount());
}

// Record numbers and rows may count on R, the number of data rows shown.
constexpr int R = 1000;
// Values from R / 2 up are taken as relative to R, the rest as they are. With 15 rows, R + 2 gives
// 17, R - 1 gives 14, and 100 stays 100. A plain record number of 500 or more would therefore be
// misread in a case table.
int WithRows(int value, int rows) { return value >= R / 2 ? value - R + rows : value; }

struct KeyCase {
  const char* name;
  int records;
  std::vector<std::pair<int, int>> keys;  // Qt key, modifiers
  int recNo;       // R + n: n past the number of rows
  int currentRow;  // the current record's data row; R + n likewise
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTest : public GridTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, MovesTheCurrentRecordAndTheWindowJustFarEnough) {
  const KeyCase& c = GetParam();
  Load(NumberedCsv(c.records));
  Show();
  Grid()->SetFocus();
  const int rows = Grid()->Geometry().DataRowCount();
  // The cases with five records expect all of them in view at once, which a very low grid could
  // not offer.
  ASSERT_GT(rows, 10);
  for (auto [key, modifiers] : c.keys) Key(key, modifiers);
  EXPECT_EQ(RecNo(), WithRows(c.recNo, rows));
  EXPECT_EQ(CurrentRowInView(), WithRows(c.currentRow, rows));
  int row = -1, column = -1;
  ASSERT_TRUE(Grid()->AccessibleCurrentCell(row, column));
  // Accessible rows count from 0 over the whole table, RecNo from 1.
  EXPECT_EQ(row, RecNo() - 1) << "a reader's table holds every record";
  EXPECT_EQ(Table()->RecordCount(), c.records) << "no key adds or deletes a record";
  EXPECT_TRUE(Grid()->Focused()) << "the focus stays in the grid";
}


// With 15 rows, page down goes from record 1 to 16 (R + 1). The window scrolls only until that
// record is the bottom row, 14 (R - 1). One more down gives record 17, still in row 14, and a page
// up from 16 returns to record 1 in row 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(
        KeyCase{"down and up", 100, {{Qt::Key_Down, 0}, {Qt::Key_Down, 0}, {Qt::Key_Up, 0}}, 2, 1},
        KeyCase{"up at the first record", 100, {{Qt::Key_Up, 0}}, 1, 0},
        KeyCase{"down past the window makes the record the bottom row", 100,
                {{Qt::Key_PageDown, 0}, {Qt::Key_Down, 0}}, R + 2, R - 1},
        KeyCase{"page down by the rows shown", 100, {{Qt::Key_PageDown, 0}}, R + 1, R - 1},
        KeyCase{"page down then up", 100, {{Qt::Key_PageDown, 0}, {Qt::Key_PageUp, 0}}, 1, 0},
        KeyCase{"page down with few records stops at the last", 5, {{Qt::Key_PageDown, 0}}, 5, 4},
        KeyCase{"down at the last record", 5, {{Qt::Key_End, Ctrl}, {Qt::Key_Down, 0}}, 5, 4},
        KeyCase{"ctrl end fills up to the last record", 100, {{Qt::Key_End, Ctrl}}, 100, R - 1},
        KeyCase{"ctrl home fills from the first record", 100, {{Qt::Key_End, Ctrl}, {Qt::Key_Home, Ctrl}}, 1, 0},
        KeyCase{"tab moves to the next record", 100, {{Qt::Key_Tab, 0}, {Qt::Key_Tab, 0}}, 3, 2},
        KeyCase{"shift tab to the previous", 100, {{Qt::Key_Tab, 0}, {Qt::Key_Backtab, Shift}}, 1, 0},
        KeyCase{"tab at the last record", 5, {{Qt::Key_End, Ctrl}, {Qt::Key_Tab, 0}}, 5, 4},
        KeyCase{"insert, ctrl delete and letters change nothing", 5,
                {{Qt::Key_Insert, 0}, {Qt::Key_Delete, Ctrl}, {Qt::Key_A, 0}, {Qt::Key_Delete, 0}}, 1, 0}),
    RowName());

TEST_F(GridTest, ColumnKeysMoveTheCurrentColumn) {
  Load("A:i4,B:i4,C:i4\n1,2,3\n");
  Show();
  Grid()->SetFocus();
  // The steps build on each other: each starts in the column the one before left. The third Right
  // stays at 2, the last column. Home and End without Ctrl move between columns, whereas with Ctrl
  // they move between records.
  const std::vector<std::pair<std::pair<int, int>, int>> steps = {
      {{Qt::Key_Right, 0}, 1}, {{Qt::Key_Right, 0}, 2}, {{Qt::Key_Right, 0}, 2}, {{Qt::Key_Left, 0}, 1},
      {{Qt::Key_Home, 0}, 0},  {{Qt::Key_End, 0}, 2},   {{Qt::Key_Left, Ctrl}, 0}, {{Qt::Key_Right, Ctrl}, 2}};
  for (const auto& [key, col] : steps) {
    Key(key.first, key.second);
    EXPECT_EQ(Grid()->Col(), col) << key.first;
  }
  EXPECT_EQ(Grid()->SelectedField()->FieldName(), "C");
}

TEST_F(GridTest, TheWheelMovesThreeRecordsANotch) {
  Load(NumberedCsv(100));
  Show();
  QWidget* view = InputWidgetOf(Grid());
  auto wheel = [&](int delta) {
    // The pixel delta is left empty, so only the angle delta counts; 120 is one notch, and a
    // negative value turns towards the user, to later records.
    QWheelEvent e(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &e);
    ProcessEvents();
  };
  wheel(-120);
  EXPECT_EQ(RecNo(), 4);
  wheel(-60);
  EXPECT_EQ(RecNo(), 4) << "half a notch waits for the other half";
  // The two halves add up to -120, one notch, so the record goes from 4 to 7.
  wheel(-60);
  EXPECT_EQ(RecNo(), 7);
  // Two notches back are six records: 7 - 6 = 1.
  wheel(240);
  EXPECT_EQ(RecNo(), 1);
}

TEST_F(GridTest, PressingACellMakesItsRecordAndColumnCurrent) {
  Load("A:i4,B:string(5)\n1,a\n2,b\n3,c\n");
  Show();
  const TPoint cell = CellCentre(1, 2);
  // CellCentre takes the column first: (1, 2) is column 1 in the third row, hence record 3.
  Click(cell.X, cell.Y);
  EXPECT_TRUE(Grid()->Focused());
  EXPECT_EQ(RecNo(), 3);
  EXPECT_EQ(Grid()->Col(), 1);
  const TRect indicator = Grid()->Geometry().IndicatorRect(1);
  // A press on the indicator changes the record but has no column to choose, so column 1 stays
  // current.
  Click(indicator.Left + 3, indicator.Top + 3);
  EXPECT_EQ(RecNo(), 2);
  EXPECT_EQ(Grid()->Col(), 1);
  // Below the last record nothing moves.
  const TPoint empty = CellCentre(0, 10);
  Click(empty.X, empty.Y);
  EXPECT_EQ(RecNo(), 2);
  // Clicks gathers title clicks, and presses on cells or the indicator must add none.
  EXPECT_EQ(Form->Clicks, "");
}

struct LocateCase {
  const char* name;
  int records;
  const char* key;
  int currentRow;  // R + n: n past the number of rows; -1: the middle row
};

void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.name; }

class LocateTest : public GridTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateTest, AFoundRecordIsCentredWhereTheRecordsAllow) {
  const LocateCase& c = GetParam();
  Load(NumberedCsv(c.records));
  Show();
  // A partial key also fits longer names, so "R3" could match R30 to R39 as well; record 3 is
  // found because it comes first.
  ASSERT_TRUE(Table()->Locate("NAME", c.key, {loCaseInsensitive, loPartialKey}));
  const int row = CurrentRowInView();
  const int rows = Grid()->Geometry().DataRowCount();
  EXPECT_EQ(row, c.currentRow < 0 ? (rows - 1) / 2 : WithRows(c.currentRow, rows));
  // Compares the whole text, so a longer name that merely begins with the key would fail.
  EXPECT_EQ(Grid()->CellText(1, row), c.key);
}

// With 15 rows, R50 lands in row (15 - 1) / 2 = 7. R3 cannot be centred because the window cannot
// start before record 1, so it stays in row 2. R98 has only two records after it, which puts it in
// row 12, R - 3.
INSTANTIATE_TEST_SUITE_P(Locates, LocateTest,
                         ::testing::Values(LocateCase{"middle of many", 100, "R50", -1},
                                           LocateCase{"near the start", 100, "R3", 2},
                                           LocateCase{"near the end", 100, "R98", R - 3},
                                           LocateCase{"few records", 5, "R4", 3}),
                         RowName());

TEST_F(GridTest, TheVerticalBarShowsTheRecordNumberAndItsThumbMovesOnlyWhenReleased) {
  Load(NumberedCsv(1000));
  Show();
  QScrollBar* bar = Area(Grid())->verticalScrollBar();
  // The bar counts from 0, so 1000 records run from 0 to 999 and its value is RecNo - 1.
  EXPECT_EQ(bar->maximum(), 999);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(bar->value(), RecNo() - 1);
  // Dragging reports the thumb as it goes; only the release moves.
  bar->setSliderDown(true);
  bar->setSliderPosition(500);
  ProcessEvents();
  const int rows = Grid()->Geometry().DataRowCount();
  // Still the record that page down reached from record 1, although the thumb already stands at
  // 500.
  EXPECT_EQ(RecNo(), rows + 1);
  // Stands for letting go of the thumb; position 500, counted from 0, is record 501.
  bar->setSliderDown(false);
  ProcessEvents();
  EXPECT_EQ(RecNo(), 501);
  EXPECT_EQ(CurrentRowInView(), (rows - 1) / 2) << "centred";
}

TEST_F(GridTest, EnlargingTheWindowShowsMoreRows) {
  Load(NumberedCsv(100));
  Show();
  const int rows = Grid()->Geometry().DataRowCount();
  // A row takes 17 pixels, so 170 more make room for ten rows. This holds only if the grid gets
  // all the added height, which is why the panel's height is checked at the end.
  Form->SetHeight(Form->Height() + 170);
  ProcessEvents();
  EXPECT_EQ(Grid()->Geometry().DataRowCount(), rows + 10);
  // The link's buffer has to grow with the grid, or the new rows would have no records to show.
  EXPECT_EQ(Grid()->DataLink().BufferCount(), rows + 10);
  int first = 0, shown = 0;
  Grid()->AccessibleRowsInView(first, shown);
  EXPECT_EQ(shown, rows + 10);
  EXPECT_EQ(Grid()->AccessibleRowCount(), 100);
  EXPECT_EQ(Form->Panel1->Height(), 30);
}

// The colour of a pixel of the grid's painted area, as 0x00BBGGRR.
TColorRef PixelAt(TDBGrid* grid, TPoint p) {
  // grab() paints the widget into a new image, so the pixel shows the grid's present state. Widget
  // coordinates match image pixels at a device pixel ratio of 1.
  const QImage image = InputWidgetOf(grid)->grab().toImage();
  const QColor c = image.pixelColor(p.X, p.Y);
  return RGB(c.red(), c.green(), c.blue());
}

TEST_F(GridTest, TheCurrentCellIsHighlightedOnlyWhileTheGridHasTheFocus) {
  Load(NumberedCsv(3));
  Show();
  const TRect cell = Grid()->Geometry().CellRect(0, 0);
  const TPoint corner{cell.Left + 1, cell.Top + 1};  // no text reaches it
  Grid()->SetFocus();
  ProcessEvents();
  // clHighlight names a system colour, so it is resolved to its actual value before it is compared
  // with a pixel.
  EXPECT_EQ(PixelAt(Grid(), corner), ColorToRGB(clHighlight));
  // 17 pixels further down is the same corner of the cell in the next row.
  EXPECT_EQ(PixelAt(Grid(), {corner.X, corner.Y + 17}), ColorToRGB(clWindow)) << "only one cell";
  Form->Edit1->SetFocus();
  ProcessEvents();
  EXPECT_EQ(PixelAt(Grid(), corner), ColorToRGB(clWindow));
  // The indicator still marks the record: something dark in its cell.
  const TRect indicator = Grid()->Geometry().IndicatorRect(0);
  const TPoint middle{(indicator.Left + indicator.Right) / 2, (indicator.Top + indicator.Bottom) / 2};
  EXPECT_EQ(PixelAt(Grid(), middle), ColorToRGB(clWindowText));
  const TRect other = Grid()->Geometry().IndicatorRect(1);
  // The same spot in another row must lack the mark, or the dark pixel above would prove nothing
  // about the current record.
  EXPECT_NE(PixelAt(Grid(), {(other.Left + other.Right) / 2, (other.Top + other.Bottom) / 2}),
            ColorToRGB(clWindowText));
}

TEST_F(GridTest, Big5TitlesAndTextsAreDrawnAsCharacters) {
  // "品名" (goods name) and "鮮乳" (fresh milk), in code page 950.
  Load("ID:i4,\xE5\x93\x81\xE5\x90\x8D:string(10)\n1,\xE9\xAE\xAE\xE4\xB9\xB3\n");
  Show();
  // Load is given UTF-8, but captions and cell texts come back in code page 950, so the expected
  // bytes differ from those in the CSV.
  EXPECT_EQ(Captions(), "ID|\xAB\x7E\xA6\x57");
  EXPECT_EQ(Grid()->CellText(1, 0), "\xC2\x41\xA8\xC5");
  // Something darker than the title's face is drawn where the text goes.
  const TRect title = Grid()->Geometry().TitleRect(1);
  const QImage image = InputWidgetOf(Grid())->grab().toImage();
  int dark = 0;
  // Starts two pixels inside the title, so that its border is not counted as text.
  for (int x = title.Left + 2; x < title.Left + 28; ++x)
    for (int y = title.Top + 2; y < title.Bottom - 1; ++y)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 10);
}

TEST_F(GridTest, F2OpensAReadOnlyBoxOverTheCurrentCellAndCtrlCCopies) {
  Load("A:i4,NAME:string(10)\n1,first\n2,second\n");
  Show();
  Grid()->SetFocus();
  // Down and Right make record 2 and column 1 current, the cell that holds "second".
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  Key(Qt::Key_C, Ctrl);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "second");
  Key(Qt::Key_F2);
  ASSERT_TRUE(Grid()->InplaceEditorShown());
  // The box is found through the focus, which also proves that F2 moved the focus into it.
  auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "second");
  EXPECT_TRUE(box->isReadOnly());
  QTest::keyClicks(box, "xyz");
  EXPECT_EQ(box->text(), "second");
  QTest::keyClick(box, Qt::Key_Escape);
  ProcessEvents();
  EXPECT_FALSE(Grid()->InplaceEditorShown());
  EXPECT_TRUE(Grid()->Focused());
  // A second press on the current cell opens it too; moving closes it.
  const TPoint cell = CellCentre(1, 1);
  Click(cell.X, cell.Y);
  EXPECT_TRUE(Grid()->InplaceEditorShown());
  // Moves the table itself, not the grid, so the box has to close on the table's notice without
  // any key or mouse event.
  Table()->First();
  EXPECT_FALSE(Grid()->InplaceEditorShown());
  EXPECT_EQ(Table()->FieldByName("NAME")->DisplayText(), "first");
}

// The options a grid takes: what each shows of the grid, and that options
// as they stand change nothing (an open in-place box stays open).
struct OptionsCase {
  const char* name;
  // Taken away from the options the grid already has; an empty set thus sets the same options
  // again.
  TDBGridOptions removed;
  // For each measure "same" or its new value in pixels, then whether the box is still open.
  std::string layout;
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class OptionsTest : public GridTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(OptionsTest, EachOptionShapesTheLayoutAndUnchangedOptionsLeaveItBe) {
  Load("A:i4,NAME:string(10)\n1,first\n2,second\n");
  Show();
  Grid()->SetFocus();
  Key(Qt::Key_F2);
  ASSERT_TRUE(Grid()->InplaceEditorShown());
  // Held by value, so that SetOptions cannot change what the comparison starts from.
  const TGridGeometry before = Grid()->Geometry();
  Grid()->SetOptions(Grid()->Options() - GetParam().removed);
  const TGridGeometry& after = Grid()->Geometry();
  const auto same = [](int a, int b) { return a == b ? "same" : std::to_string(b); };
  // All four results go into one string, so a failure shows the whole layout at once.
  EXPECT_EQ("titles " + same(before.TitleHeight(), after.TitleHeight()) + ", indicator " +
                same(before.IndicatorWidth(), after.IndicatorWidth()) + ", lines " +
                same(before.LineWidth(), after.LineWidth()) + ", box " +
                (Grid()->InplaceEditorShown() ? "open" : "closed"),
            GetParam().layout);
}

// Either kind of line keeps the line width, so it drops to 0 only when both options are removed. A
// real change closes the box whichever option it concerns.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionsTest,
    ::testing::Values(
        OptionsCase{"options as they stand", {}, "titles same, indicator same, lines same, box open"},
        OptionsCase{"without titles", {dgTitles}, "titles 0, indicator same, lines same, box closed"},
        OptionsCase{"without the indicator", {dgIndicator}, "titles same, indicator 0, lines same, box closed"},
        OptionsCase{"row lines only", {dgColLines}, "titles same, indicator same, lines same, box closed"},
        OptionsCase{"without lines", {dgColLines, dgRowLines}, "titles same, indicator same, lines 0, box closed"},
        OptionsCase{"without editing", {dgEditing}, "titles same, indicator same, lines same, box closed"}),
    RowName());

}  // namespace

namespace {

// What a reader's table holds: every record in the order in force, read
// by position without moving the current record, the rows out of view
// there but not on the screen.
TEST_F(GridTest, TheAccessibleTableHoldsEveryRecordAndReadsAnyOfThemInPlace) {
  Load(NumberedCsv(1000));
  Show();
  Grid()->SetFocus();
  // Moves the window down so that there are records above it as well as below it. With 15 rows,
  // record 16 is now the bottom row and record 1 is out of view.
  Key(Qt::Key_PageDown);
  const int recNo = RecNo();
  const std::string window = Rows();
  EXPECT_EQ(Grid()->AccessibleRowCount(), 1000);
  int row = -1, column = -1;
  ASSERT_TRUE(Grid()->AccessibleCurrentCell(row, column));
  EXPECT_EQ(row, recNo - 1);
  int first = -1, shown = 0;
  Grid()->AccessibleRowsInView(first, shown);
  // Subtracting the current row in the window from its row in the table gives the first row shown:
  // with 15 rows, 15 - 14 = 1.
  EXPECT_EQ(first, recNo - 1 - CurrentRowInView());
  EXPECT_EQ(shown, Grid()->Geometry().DataRowCount());

  EXPECT_EQ(Grid()->AccessibleCellText(511, 1), "R512") << "far below the view";
  EXPECT_EQ(Grid()->AccessibleCellText(0, 1), "R1") << "above the view";
  EXPECT_EQ(Grid()->AccessibleCellText(1000, 1), "") << "past the last record";
  // A record out of view still has a text but no place on the screen, so its rectangle is empty.
  EXPECT_TRUE(Grid()->AccessibleCellRect(511, 1).IsEmpty());
  EXPECT_TRUE(Grid()->AccessibleCellRect(0, 1).IsEmpty());
  // The accessible methods take the row first, the geometry takes the column first.
  EXPECT_EQ(Grid()->AccessibleCellRect(row, 1), Grid()->Geometry().CellRect(1, CurrentRowInView()));
  EXPECT_EQ(RecNo(), recNo) << "reading moves no record";
  EXPECT_EQ(Rows(), window);

  Key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_TRUE(Grid()->AccessibleCurrentCell(row, column));
  EXPECT_EQ(row, 999);
  EXPECT_EQ(Grid()->AccessibleCellText(row, 1), "R1000");
}

TEST_F(GridTest, AReadersTableFollowsTheOrderInForce) {
  Load(NumberedCsv(30));
  Show();
  // Row 1 tells the orders apart: it would be R2 by record number but is R10 when names are sorted
  // as text.
  Table()->SetIndexFieldNames("NAME");  // R1, R10, R11, ... as text
  ProcessEvents();
  EXPECT_EQ(Grid()->AccessibleCellText(1, 1), "R10");
  EXPECT_EQ(Grid()->AccessibleRowCount(), 30);
}

}  // namespace
