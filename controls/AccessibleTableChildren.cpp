// TAccessibleTableChildren: numbering, navigation and hit-testing over the
// children of an accessible table.
#include "controls/AccessibleTableChildren.h"

#include <algorithm>
#include <cstdint>

TAccessibleTableChildren::TAccessibleTableChildren(const TAccessibleTableSource& table) : Table_(table) {
  Columns_ = std::max(0, table.AccessibleColumnCount());
  // Numbers must fit a LONG: rows past that many have none.
  const int rows = std::max(0, table.AccessibleRowCount());
  Rows_ = Columns_ > 0 ? std::min(rows, INT32_MAX / Columns_ - 1) : 0;
}

int TAccessibleTableChildren::Number(int row, int column) const {
  if (column < 0 || column >= Columns_ || row < -1 || row >= Rows_) return 0;
  // With 3 columns, title 0 is 1, and row 0, column 1 is 1 * 3 + 1 + 1 = 5.
  return (row + 1) * Columns_ + column + 1;
}

bool TAccessibleTableChildren::Find(int number, int& row, int& column) const {
  if (number < 1 || number > Count()) return false;
  row = (number - 1) / Columns_ - 1;
  column = (number - 1) % Columns_;
  return true;
}

int TAccessibleTableChildren::Current() const {
  int row = 0;
  int column = 0;
  return Table_.AccessibleCurrentCell(row, column) ? Number(row, column) : 0;
}

int TAccessibleTableChildren::Neighbour(int number, TDirection direction) const {
  int row = 0;
  int column = 0;
  if (!Find(number, row, column)) return 0;
  switch (direction) {
    case TDirection::Next: return number < Count() ? number + 1 : 0;
    // Find accepts nothing below 1, so the first child gives 0, for none.
    case TDirection::Previous: return number - 1;
    // From column 0 this asks for column -1 and gets 0: unlike Previous, Left stays within its
    // row.
    case TDirection::Left: return Number(row, column - 1);
    case TDirection::Right: return Number(row, column + 1);
    case TDirection::Up: return Number(row - 1, column);
    case TDirection::Down: return Number(row + 1, column);
  }
  return 0;
}

int TAccessibleTableChildren::At(TPoint point) const {
  for (int column = 0; column < Columns_; ++column)
    if (Table_.AccessibleCellRect(-1, column).Contains(point)) return Number(-1, column);
  int first = 0;
  int count = 0;
  Table_.AccessibleRowsInView(first, count);
  const int last = std::min(Rows_, std::max(first, 0) + std::max(count, 0));
  for (int row = std::max(first, 0); row < last; ++row)
    for (int column = 0; column < Columns_; ++column)
      if (Table_.AccessibleCellRect(row, column).Contains(point)) return Number(row, column);
  return 0;
}
