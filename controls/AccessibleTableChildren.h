// A table shown to assistive technology as one flat list of children: its
// column titles first, then its data cells row by row, numbered from 1 in
// that order (0 is the table itself). A number stays with its place (a
// row of the table, in view or not); interfaces that number children (the
// Windows one) read the table through this.
#pragma once

#include "controls/Geometry.h"
#include "controls/WidgetSet.h"

class TAccessibleTableChildren {
 public:
  enum class TDirection { Next, Previous, Left, Right, Up, Down };

  explicit TAccessibleTableChildren(const TAccessibleTableSource& table);

  int ColumnCount() const { return Columns_; }
  int RowCount() const { return Rows_; }
  int Count() const { return Columns_ * (Rows_ + 1); }

  // The number of a title (row -1) or data cell; 0 outside the table.
  int Number(int row, int column) const;
  // The place of a child's number; false for 0 and numbers past the last.
  bool Find(int number, int& row, int& column) const;
  // The current cell's number; 0 without one.
  int Current() const;
  // The child next to another one; 0 where there is none.
  int Neighbour(int number, TDirection direction) const;
  // The child under a point of the control's client area; 0 for none. Only
  // the rows in view are looked at.
  int At(TPoint point) const;

 private:
  const TAccessibleTableSource& Table_;
  int Columns_ = 0;
  int Rows_ = 0;
};
