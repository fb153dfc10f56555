// TGridGeometry without a window: where cells lie, what lies under a point,
// how many rows fit and how the columns scroll.
#include <gtest/gtest.h>

#include "grids/GridGeometry.h"
#include "support/CaseNames.h"

namespace {

// An indicator of 11, titles and rows 16 high, 1-pixel lines, three columns
// 40, 60 and 30 wide in a 200 x 100 client area:
//   x: indicator 0-10, line 11, col0 12-51, line 52, col1 53-112, line 113,
//      col2 114-143, line 144
//   y: title 0-15, line 16, row0 17-32, line 33, row1 34-49, ...
TGridGeometry Sample() {
  TGridGeometry g;
  g.SetIndicatorWidth(11);
  g.SetTitleHeight(16);
  g.SetRowHeight(16);
  g.SetLineWidth(1);
  g.SetColumnWidths({40, 60, 30});
  g.SetClientSize(200, 100);
  return g;
}

struct HitCase {
  const char* name;
  int x, y;
  TGridHit expected;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitTests : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTests, FindsWhatLiesUnderThePoint) {
  const HitCase& c = GetParam();
  EXPECT_EQ(Sample().HitTest(c.x, c.y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Points, HitTests,
    ::testing::Values(
        HitCase{"top-left indicator cell", 5, 5, {TGridArea::TopLeft, -1, -1, false}},
        HitCase{"indicator of the first row", 5, 20, {TGridArea::Indicator, -1, 0, false}},
        HitCase{"indicator of the second row", 5, 40, {TGridArea::Indicator, -1, 1, false}},
        HitCase{"the indicator's line", 11, 20, {}},
        HitCase{"middle of the first title", 30, 5, {TGridArea::Title, 0, -1, false}},
        HitCase{"just inside a title's right edge", 50, 5, {TGridArea::Title, 0, -1, true}},
        HitCase{"on the line after a title", 52, 5, {TGridArea::Title, 0, -1, true}},
        HitCase{"first pixel of the next title", 53, 5, {TGridArea::Title, 0, -1, true}},
        HitCase{"well inside the next title", 60, 5, {TGridArea::Title, 1, -1, false}},
        HitCase{"the line below the titles counts as title", 30, 16, {TGridArea::Title, 0, -1, false}},
        HitCase{"a data cell", 60, 40, {TGridArea::Cell, 1, 1, false}},
        HitCase{"a line between cells", 52, 40, {}},
        HitCase{"a line between rows", 30, 33, {}},
        HitCase{"right of the last column", 180, 40, {}},
        HitCase{"outside the client area", 250, 5, {}}),
    RowName());

TEST(GridGeometryTest, CountsWholeDataRowsOnlyAndAtLeastOne) {
  TGridGeometry g = Sample();
  // 100 - 17 = 83 below the titles: four rows of 17, the fifth cut.
  EXPECT_EQ(g.DataRowCount(), 4);
  g.SetClientSize(200, 17 + 16);  // exactly one row, its line outside
  EXPECT_EQ(g.DataRowCount(), 1);
  g.SetClientSize(200, 5);
  EXPECT_EQ(g.DataRowCount(), 1);
  g.SetTitleHeight(0);
  g.SetClientSize(200, 34);
  EXPECT_EQ(g.DataRowCount(), 2);
}

TEST(GridGeometryTest, ScrollsDataColumnsWhileTheIndicatorStays) {
  TGridGeometry g = Sample();
  g.SetColumnWidths({80, 80, 80, 80});
  EXPECT_TRUE(g.ColumnsWiderThanClient());
  EXPECT_EQ(g.LeftColumn(), 0);
  g.ScrollInView(3);
  // Columns 2 and 3 fill 12 + 162 of 200 pixels; 1 would not fit besides.
  EXPECT_EQ(g.LeftColumn(), 2);
  EXPECT_EQ(g.ColumnLeft(2), 12);
  EXPECT_EQ(g.IndicatorRect(0), Rect(0, 17, 11, 33));
  EXPECT_TRUE(g.TitleRect(1).IsEmpty());
  EXPECT_EQ(g.HitTest(20, 5), (TGridHit{TGridArea::Title, 2, -1, false}));
  g.SetLeftColumn(99);
  EXPECT_EQ(g.LeftColumn(), g.MaxLeftColumn());
  g.ScrollInView(0);
  EXPECT_EQ(g.LeftColumn(), 0);
  g.SetColumnWidths({10, 10});
  EXPECT_FALSE(g.ColumnsWiderThanClient());
  EXPECT_EQ(g.MaxLeftColumn(), 0);
}

TEST(GridGeometryTest, ADraggedTitleLandsOnTheColumnUnderThePointerOrTheNearestEnd) {
  TGridGeometry g = Sample();
  EXPECT_EQ(g.DropColumn(30), 0);
  EXPECT_EQ(g.DropColumn(100), 1);
  EXPECT_EQ(g.DropColumn(5), 0);     // over the indicator: the first shown
  EXPECT_EQ(g.DropColumn(190), 2);   // right of everything: the last
}

TEST(GridGeometryTest, WidthsNeverFallBelowOnePixel) {
  TGridGeometry g = Sample();
  g.SetColumnWidth(1, -20);
  EXPECT_EQ(g.ColumnWidth(1), TGridGeometry::MinColumnWidth);
}

}  // namespace
