// A double click on a title's resize zone fits that column to its widest
// text in view, raises no title click and leaves the other columns alone;
// Ctrl+Shift+C copies the current record as two tab-separated lines, titles
// without sort markers over the values as shown, while Ctrl+C still copies
// the current cell.
#include <QApplication>
#include <QClipboard>

#include "GridTestSupport.h"
#include "controls/QtTestSupport.h"
#include "db/Field.h"

namespace {

struct FitCase {
  const char* name;
  const char* csv;
  const char* widest;  // the text the fitted column 1 is as wide as, plus 4
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitColumnTest : public GridTest, public ::testing::WithParamInterface<FitCase> {
 public:
  // Two clicks on the right edge of a title, the second a double click.
  void DoubleClickEdge(int column) {
    const TRect r = Grid()->Geometry().TitleRect(column);
    Click(r.Right - 1, 5);
    Press(r.Right - 1, 5, 1, true);
    Release(r.Right - 1, 5);
  }
};

TEST_P(FitColumnTest, ADoubleClickOnTheResizeZoneFitsTheWidestTextInView) {
  const FitCase& c = GetParam();
  Load(c.csv);
  Show();
  const int before0 = Grid()->Columns()->Items(0)->Width();
  const int before2 = Grid()->Columns()->Items(2)->Width();
  DoubleClickEdge(1);
  TColumn* fitted = Grid()->Columns()->Items(1);
  EXPECT_EQ(fitted->Width(), std::max(TextWidth(c.widest), DigitWidth()) + 4);
  EXPECT_EQ(Grid()->Geometry().ColumnWidth(1), fitted->Width()) << "laid out as it is";
  EXPECT_EQ(Form->Clicks, "") << "no title click: nothing sorts";
  EXPECT_EQ(Grid()->Columns()->Items(0)->Width(), before0);
  EXPECT_EQ(Grid()->Columns()->Items(2)->Width(), before2);
  // The fitted width stays through a layout, as a dragged one does.
  const int width = fitted->Width();
  Grid()->Columns()->Items(0)->Title()->SetCaption("A LONGER TITLE FOR ANOTHER COLUMN");
  EXPECT_EQ(Grid()->Columns()->Items(1)->Width(), width);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FitColumnTest,
    ::testing::Values(
        FitCase{"values wider than the title", "ID:i4,N:string(40),Z:i4\n1,short,0\n2,a much longer value,0\n",
                "a much longer value"},
        FitCase{"a title wider than the values", "ID:i4,A_LONG_TITLE:string(40),Z:i4\n1,x,0\n2,y,0\n",
                "A_LONG_TITLE"},
        FitCase{"one narrow character is still a digit wide", "ID:i4,I:string(40),Z:i4\n1,i,0\n", "i"},
        FitCase{"an empty column is a digit wide", "ID:i4,I:string(40),Z:i4\n1,,0\n", ""},
        // Only the rows in view count: the wide value lies far below them.
        FitCase{"records out of view do not count",
                [] {
                  static std::string csv = [] {
                    std::string text = "ID:i4,I:string(60),Z:i4\n";
                    for (int i = 0; i < 200; ++i) text += std::to_string(i) + ",vv,0\n";
                    return text + "999,a value far down that nobody sees in the first rows,0\n";
                  }();
                  return csv.c_str();
                }(),
                "vv"}));

TEST_F(GridTest, ADoubleClickAwayFromTheEdgeStillClicksTheTitleTwice) {
  Load("A:i4,B:string(20)\n1,x\n");
  Show();
  const int width = Grid()->Columns()->Items(1)->Width();
  const TPoint p = TitleCentre(1);
  Click(p.X, p.Y);
  Press(p.X, p.Y, 1, true);
  Release(p.X, p.Y);
  EXPECT_EQ(Form->Clicks, "B;B;");
  EXPECT_EQ(Grid()->Columns()->Items(1)->Width(), width);
}


struct CopyCase {
  const char* name;
  const char* csv;
  std::function<void(GridTest&)> arrange;
  const char* record;  // Ctrl+Shift+C, as UTF-8
  const char* cell;    // Ctrl+C
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyRecordTest : public GridTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyRecordTest, CtrlShiftCCopiesTheRecordAndCtrlCTheCell) {
  const CopyCase& c = GetParam();
  Load(c.csv);
  Show();
  Grid()->SetFocus();
  ProcessEvents();
  c.arrange(*this);
  Key(Qt::Key_C, Ctrl | Shift);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.record);
  Key(Qt::Key_C, Ctrl);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.cell);
}

INSTANTIATE_TEST_SUITE_P(
    Records, CopyRecordTest,
    ::testing::Values(
        CopyCase{"the current record under the titles", "ID:i4,NAME:string(10)\n1,first\n2,second\n",
                 [](GridTest& t) { t.Key(Qt::Key_Down); }, "ID\tNAME\n2\tsecond\n", "2"},
        CopyCase{"titles lose their sort markers", "ID:i4,NAME:string(10)\n1,first\n",
                 [](GridTest& t) {
                   t.Grid()->Columns()->Items(0)->Title()->SetCaption("\xA1\xBF" "ID");
                   t.Grid()->Columns()->Items(1)->Title()->SetCaption("\xA1\xB6" "NAME");
                   t.Key(Qt::Key_Right);
                 },
                 "ID\tNAME\n1\tfirst\n", "first"},
        CopyCase{"values as the grid shows them", "ID:i4,DAY:date,PRICE:r8\n7,2026-01-05,2.5\n",
                 [](GridTest&) {}, "ID\tDAY\tPRICE\n7\t2026/01/05\t2.5\n", "7"},
        CopyCase{"in the order of the columns after a move", "A:i4,B:i4,C:i4\n1,2,3\n",
                 [](GridTest& t) {
                   const TPoint from = t.TitleCentre(2), to = t.TitleCentre(0);
                   t.Press(from.X, from.Y);
                   t.Move((from.X + to.X) / 2, to.Y);
                   t.Move(to.X, to.Y);
                   t.Release(to.X, to.Y);
                   t.Grid()->SetFocus();
                 },
                 "C\tA\tB\n3\t1\t2\n", "3"},
        // "品名" over "鮮乳" (Big5 in the table) reach the clipboard as Unicode.
        CopyCase{"Big5 text arrives as Unicode", "ID:i4,\xE5\x93\x81\xE5\x90\x8D:string(10)\n1,\xE9\xAE\xAE\xE4\xB9\xB3\n",
                 [](GridTest& t) { t.Key(Qt::Key_Right); },
                 "ID\t\xE5\x93\x81\xE5\x90\x8D\n1\t\xE9\xAE\xAE\xE4\xB9\xB3\n", "\xE9\xAE\xAE\xE4\xB9\xB3"}));

TEST_F(GridTest, CtrlShiftCCopiesNothingWithoutARecord) {
  Load("ID:i4,NAME:string(10)\n");
  Show();
  Grid()->SetFocus();
  QGuiApplication::clipboard()->setText("kept");
  Key(Qt::Key_C, Ctrl | Shift);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

}  // namespace
