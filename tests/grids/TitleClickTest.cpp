// When the grid raises its title-click event, and with which column: on the
// release of the left button over a data column's title, unless the press
// began a resize; after a column move, with the column now under the
// pointer; twice for a double click; never over the indicator or the data,
// nor for the other buttons.
#include "GridTestSupport.h"
#include "controls/QtTestSupport.h"
#include "db/Field.h"
#include "support/CaseNames.h"

namespace {

class TitleClickTest;

struct ClickCase {
  const char* name;
  bool open;
  std::function<void(TitleClickTest&)> gesture;
  const char* clicks;
  const char* captions;  // afterwards: moved columns show here
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class TitleClickTest : public GridTest, public ::testing::WithParamInterface<ClickCase> {
 public:
  TPoint Title(int column) const { return TitleCentre(column); }
};

TEST_P(TitleClickTest, RaisesTheEventExactlyWhenListed) {
  const ClickCase& c = GetParam();
  if (c.open) Load("A:i4,B:i4,C:i4\n1,2,3\n4,5,6\n");
  Show();
  c.gesture(*this);
  EXPECT_EQ(Form->Clicks, c.clicks);
  EXPECT_EQ(Captions(), c.captions);
  EXPECT_TRUE(Grid()->Focused()) << "the press gave the grid the focus";
}

using T = TitleClickTest;

INSTANTIATE_TEST_SUITE_P(
    Gestures, TitleClickTest,
    ::testing::Values(
        ClickCase{"a plain click", true, [](T& t) { t.Click(t.Title(1).X, t.Title(1).Y); }, "B;", "A|B|C"},
        ClickCase{"a double click counts twice", true,
                  [](T& t) {
                    t.Click(t.Title(0).X, t.Title(0).Y);
                    t.Press(t.Title(0).X, t.Title(0).Y, 1, true);
                    t.Release(t.Title(0).X, t.Title(0).Y);
                  },
                  "A;A;", "A|B|C"},
        ClickCase{"a drag on a title border resizes without a click", true,
                  [](T& t) {
                    const TRect r = t.Grid()->Geometry().TitleRect(0);
                    t.Press(r.Right, 5);
                    t.Move(r.Right + 20, 5);
                    t.Release(r.Right + 20, 5);
                  },
                  "", "A|B|C"},
        ClickCase{"a drag to another place moves the column and its field, then clicks it", true,
                  [](T& t) {
                    t.Press(t.Title(0).X, t.Title(0).Y);
                    t.Move(t.Title(0).X + 10, t.Title(0).Y);
                    t.Move(t.Title(2).X, t.Title(2).Y);
                    t.Release(t.Title(2).X, t.Title(2).Y);
                    EXPECT_EQ(t.Table()->FieldByName("A")->Index(), 2);
                  },
                  "A;", "B|C|A"},
        ClickCase{"the release names the title under the pointer, not the one pressed", true,
                  [](T& t) {
                    t.Press(t.Title(0).X, t.Title(0).Y);
                    t.Release(t.Title(1).X, t.Title(1).Y);
                  },
                  "B;", "A|B|C"},
        ClickCase{"the top-left indicator cell", true, [](T& t) { t.Click(4, 4); }, "", "A|B|C"},
        ClickCase{"a data cell", true,
                  [](T& t) {
                    const TPoint p = t.CellCentre(1, 0);
                    t.Click(p.X, p.Y);
                  },
                  "", "A|B|C"},
        ClickCase{"a title pressed, released over a data cell", true,
                  [](T& t) {
                    const TPoint p = t.CellCentre(1, 1);
                    t.Press(t.Title(1).X, t.Title(1).Y);
                    t.Release(p.X, p.Y);
                  },
                  "", "A|B|C"},
        ClickCase{"the right button", true,
                  [](T& t) {
                    t.Press(t.Title(1).X, t.Title(1).Y, 2);
                    t.Release(t.Title(1).X, t.Title(1).Y, 2);
                  },
                  "", "A|B|C"},
        ClickCase{"the blank title of a closed table", false, [](T& t) { t.Click(t.Title(0).X, t.Title(0).Y); },
                  "-;", ""}),
    RowName());

TEST_F(GridTest, AHandlerThatRewritesTitlesKeepsItsColumn) {
  Load("A:i4,B:i4\n1,2\n");
  Show();
  // As a sorting handler does: captions written (each a new layout), the
  // order changed, the clicked column's caption written again.
  TColumn* clicked = nullptr;
  Grid()->SetOnTitleClick([&](TColumn* column) {
    clicked = column;
    Grid()->Columns()->Items(0)->Title()->SetCaption("A");
    Table()->SetIndexFieldNames(column->FieldName());
    column->Title()->SetCaption("\xA1\xB6" + column->Title()->Caption());
  });
  Click(TitleCentre(1).X, TitleCentre(1).Y);
  ASSERT_NE(clicked, nullptr);
  EXPECT_EQ(clicked, Grid()->Columns()->Items(1));
  EXPECT_EQ(Captions(), "A|\xA1\xB6" "B");
}

}  // namespace
