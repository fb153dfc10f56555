// An accessible table as a flat list of numbered children (titles, then
// data cells row by row, every row whether in view or not).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/AccessibleTableChildren.h"
#include "support/CaseNames.h"

namespace {

// Two columns of 50 x 20 pixel cells under a 20 pixel title row:
//
//        0    50   100
//      0 +----+----+
//        | T0 | T1 |   titles: children 1, 2
//     20 +----+----+
//        | a  | b  |   row 0: 3, 4
//     40 +----+----+
//        | c  | d  |   row 1: 5, 6
//     60 +----+----+
//        | e  | f  |   row 2: 7, 8 (out of view when RowsInView is 2)
//     80 +----+----+
//
// With FirstInView 1 the view starts at row 1 instead: row 0 is out of view
// above, and row 1 lies under the titles.
class TSampleTable final : public TAccessibleTableSource {
 public:
  // The number of titles is the column count, and cells are read with at(), so a row shorter than
  // Titles would throw as soon as its missing column is asked for.
  std::vector<AnsiString> Titles{"T0", "T1"};
  std::vector<std::vector<AnsiString>> Rows{{"a", "b"}, {"c", "d"}, {"e", "f"}};
  bool HasCurrent = true;
  int CurrentRow = 1;
  int CurrentColumn = 0;
  // Together with RowsInView this gives a half-open range of data rows: 1 and 2 mean rows 1 and 2
  // are in view, and row 3 would not be.
  int FirstInView = 0;
  int RowsInView = 3;

  int AccessibleRowCount() const override { return static_cast<int>(Rows.size()); }
  int AccessibleColumnCount() const override { return static_cast<int>(Titles.size()); }
  AnsiString AccessibleColumnHeader(int column) const override { return Titles.at(column); }
  AnsiString AccessibleCellText(int row, int column) const override { return Rows.at(row).at(column); }
  // Row -1 stands for the titles. With FirstInView 1, the cell at row 1, column 1 is shown as row
  // 0 and gets left 50, top 20, right 100, bottom 40; the second title stays at top 0, bottom 20.
  TRect AccessibleCellRect(int row, int column) const override {
    // Titles skip this test because they stay put when the view moves. A data row out of view gets
    // an empty rectangle, so no point can lie on it.
    if (row >= 0 && (row < FirstInView || row >= FirstInView + RowsInView)) return {};
    const int shown = row < 0 ? row : row - FirstInView;
    return Rect(column * 50, (shown + 1) * 20, column * 50 + 50, (shown + 2) * 20);
  }
  void AccessibleRowsInView(int& first, int& count) const override {
    first = FirstInView;
    count = RowsInView;
  }
  // Row and column are written even when there is no current cell, so a caller has to go by the
  // returned bool and not by the values.
  bool AccessibleCurrentCell(int& row, int& column) const override {
    row = CurrentRow;
    column = CurrentColumn;
    return HasCurrent;
  }
};

// ---- Numbering ---------------------------------------------------------

struct NumberCase {
  const char* name;
  int row, column;
  int expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class ChildNumbers : public ::testing::TestWithParam<NumberCase> {};

// Checks that Number and Find undo each other. Child numbers start at 1, and 0 means there is no
// such child, so for places outside the table Find is asked for 0 and must refuse.
TEST_P(ChildNumbers, NumbersTitlesFirstThenCellsRowByRow) {
  const NumberCase& c = GetParam();
  const TSampleTable table;
  const TAccessibleTableChildren children(table);
  EXPECT_EQ(children.Number(c.row, c.column), c.expected);
  // Neither -9 is a place in the table, so a Find that reports success without writing its results
  // is caught. A start value of 0 would let the first row or column pass by accident.
  int row = -9;
  int column = -9;
  ASSERT_EQ(children.Find(c.expected, row, column), c.expected != 0);
  if (c.expected != 0) {
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
  }
}

// With two columns the number is (row + 1) * 2 + column + 1, so row 2, column 1 gives 8. The same
// sum would turn row 0, column 2 into 5 and row 0, column -1 into 2, both numbers of other
// children, which is why row and column must be checked before the sum is trusted.
INSTANTIATE_TEST_SUITE_P(Places, ChildNumbers,
                         ::testing::Values(NumberCase{"the first title", -1, 0, 1},
                                           NumberCase{"the second title", -1, 1, 2},
                                           NumberCase{"the first cell", 0, 0, 3},
                                           NumberCase{"the second row's first cell", 1, 0, 5},
                                           NumberCase{"the last cell", 2, 1, 8},
                                           NumberCase{"a column past the last", 0, 2, 0},
                                           NumberCase{"a column before the first", 0, -1, 0},
                                           NumberCase{"a row past the last", 3, 0, 0},
                                           NumberCase{"a row above the titles", -2, 0, 0}),
                         RowName());

// Two titles and three rows of two cells make 8, so the valid numbers run from 1 to 8. The refused
// ones sit just outside both ends, with a negative number added.
TEST(AccessibleTableChildrenTest, FindsNoPlaceForTheTableItselfOrPastTheLastChild) {
  const TSampleTable table;
  const TAccessibleTableChildren children(table);
  int row = 0;
  int column = 0;
  EXPECT_EQ(children.Count(), 8);
  EXPECT_FALSE(children.Find(0, row, column));
  EXPECT_FALSE(children.Find(9, row, column));
  EXPECT_FALSE(children.Find(-1, row, column));
}

TEST(AccessibleTableChildrenTest, TheCurrentCellIsFoundByItsNumber) {
  TSampleTable table;
  table.CurrentRow = 2;
  table.CurrentColumn = 1;
  EXPECT_EQ(TAccessibleTableChildren(table).Current(), 8);
}

// The count is one title plus no rows times one column. The title remains a child, while row 0 no
// longer names a place and so has number 0.
TEST(AccessibleTableChildrenTest, ATableWithoutRowsHasItsTitlesAndNoDataCells) {
  TSampleTable closed;
  closed.Titles = {""};
  closed.Rows = {};
  closed.HasCurrent = false;
  const TAccessibleTableChildren children(closed);
  EXPECT_EQ(children.ColumnCount(), 1);
  EXPECT_EQ(children.RowCount(), 0);
  EXPECT_EQ(children.Count(), 1);
  EXPECT_EQ(children.Current(), 0);
  EXPECT_EQ(children.Number(0, 0), 0);
}

// ---- Moving between children -------------------------------------------

using TDirection = TAccessibleTableChildren::TDirection;

// Both from and expected are child numbers counted from 1; an expected 0 means the move leads
// nowhere.
struct NeighbourCase {
  const char* name;
  int from;
  TDirection direction;
  int expected;
};

void PrintTo(const NeighbourCase& c, std::ostream* os) { *os << c.name; }

class ChildNeighbours : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(ChildNeighbours, MovesToTheChildBesideOrNowhere) {
  const NeighbourCase& c = GetParam();
  const TSampleTable table;
  EXPECT_EQ(TAccessibleTableChildren(table).Neighbour(c.from, c.direction), c.expected);
}

// Up and down step by the column count: 4 goes to 2, 1 goes to 3, and 7 would go to 9, past the
// last child. Left and right must stop at the row's edge, since plain counting would take 4 to 5
// and 5 to 4, into another row. The start is checked too: otherwise 0 would move on to 1, and 9
// back to 8.
INSTANTIATE_TEST_SUITE_P(
    Moves, ChildNeighbours,
    ::testing::Values(NeighbourCase{"next after the last title is the first cell", 2, TDirection::Next, 3},
                      NeighbourCase{"next after the last cell leaves the table", 8, TDirection::Next, 0},
                      NeighbourCase{"previous before the first title leaves the table", 1, TDirection::Previous, 0},
                      NeighbourCase{"right along a row", 3, TDirection::Right, 4},
                      NeighbourCase{"right of the last column is nothing", 4, TDirection::Right, 0},
                      NeighbourCase{"left of the first column is nothing", 5, TDirection::Left, 0},
                      NeighbourCase{"up from the first row reaches its title", 4, TDirection::Up, 2},
                      NeighbourCase{"up from a title is nothing", 1, TDirection::Up, 0},
                      NeighbourCase{"down from a title reaches the first row", 1, TDirection::Down, 3},
                      NeighbourCase{"down from the last row is nothing", 7, TDirection::Down, 0},
                      NeighbourCase{"the table itself has no neighbour of its own", 0, TDirection::Next, 0},
                      NeighbourCase{"a number past the last has none", 9, TDirection::Previous, 0}),
    RowName());

// ---- Hit-testing -------------------------------------------------------

struct PointCase {
  const char* name;
  int x, y;
  int expected;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class ChildrenUnderPoints : public ::testing::TestWithParam<PointCase> {};

// Two rows in view leave row 2 without a rectangle. The point 10, 65 would hit child 7 if all
// three rows were shown, but here it must find nothing.
TEST_P(ChildrenUnderPoints, FindsTheChildUnderThePoint) {
  const PointCase& c = GetParam();
  TSampleTable table;
  table.RowsInView = 2;
  EXPECT_EQ(TAccessibleTableChildren(table).At({c.x, c.y}), c.expected);
}

// At has to add the first row in view to the row it finds on screen: y 25 is the first shown row,
// which is row 1, and its first cell is child 5. Numbers don't depend on the view, so a held
// number still means the same cell after scrolling.
TEST(AccessibleTableChildrenTest, FindsTheRowInViewUnderAPointWhenTheViewHasMoved) {
  TSampleTable table;
  table.FirstInView = 1;
  table.RowsInView = 2;
  const TAccessibleTableChildren children(table);
  EXPECT_EQ(children.At({10, 25}), 5) << "row 1 shows first";
  EXPECT_EQ(children.At({60, 45}), 8) << "row 2 shows second";
  EXPECT_EQ(children.At({10, 5}), 1) << "the titles stay";
  EXPECT_EQ(children.Number(0, 0), 3) << "a row out of view keeps its number";
}

// Right and bottom edges are outside a cell. Child 6 covers x 50 to 99 and y 40 to 59, so 99, 59
// still hits it and x 100 is already past the table.
INSTANTIATE_TEST_SUITE_P(Points, ChildrenUnderPoints,
                         ::testing::Values(PointCase{"on the first title", 10, 5, 1},
                                           PointCase{"on the second title", 60, 5, 2},
                                           PointCase{"on the first cell", 10, 25, 3},
                                           PointCase{"on the last pixel of a cell", 99, 59, 6},
                                           PointCase{"right of the last column", 100, 25, 0},
                                           PointCase{"on a row scrolled out of view", 10, 65, 0},
                                           PointCase{"above the table", 10, -1, 0}),
                         RowName());

}  // namespace
