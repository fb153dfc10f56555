// TGridGeometry: column and row positions, scrolling and hit-testing.
#include "grids/GridGeometry.h"

#include <algorithm>
#include <cassert>

// Keeps the sizes and the left column from which positions, visible ranges and hits are computed
// on demand by adding up widths. Changes of client size or column widths clamp the left column
// again through SetLeftColumn; the indicator and line width setters do not, so they belong before
// those calls. Drawing rectangles and HitTest share DataLeft, DataTop and the same row and column
// steps, and must change together.
void TGridGeometry::SetClientSize(int width, int height) {
  ClientWidth_ = std::max(0, width);
  ClientHeight_ = std::max(0, height);
  SetLeftColumn(LeftColumn_);
}

void TGridGeometry::SetColumnWidths(std::vector<int> widths) {
  for (int& w : widths) w = std::max(w, MinColumnWidth);
  Widths_ = std::move(widths);
  SetLeftColumn(LeftColumn_);
}

void TGridGeometry::SetColumnWidth(int column, int width) {
  Widths_.at(column) = std::max(width, MinColumnWidth);
  SetLeftColumn(LeftColumn_);
}

// Fits columns from the last one backwards. With a client width of 200, data starting at 12,
// widths 100, 80, 60 and 1-pixel lines, the room of 188 drops to 127, then 46; the 100 no longer
// fits, so the result is 1.
int TGridGeometry::MaxLeftColumn() const {
  // The left column from which the last column ends inside the client area.
  int room = ClientWidth_ - DataLeft();
  int left = ColumnCount();
  while (left > 0) {
    const int need = Widths_[left - 1] + LineWidth_;
    if (need > room) break;
    room -= need;
    --left;
  }
  // Even a column wider than the room can be scrolled to.
  return std::min(left, std::max(0, ColumnCount() - 1));
}

void TGridGeometry::SetLeftColumn(int column) {
  LeftColumn_ = std::clamp(column, 0, MaxLeftColumn());
}

// A column left of the view becomes the first one; an invalid index does nothing.
void TGridGeometry::ScrollInView(int column) {
  if (column < 0 || column >= ColumnCount()) return;
  if (column < LeftColumn_) {
    SetLeftColumn(column);
    return;
  }
  // Move the left column right until `column` ends inside the client area.
  int left = LeftColumn_;
  // Stops at `column` itself, so one wider than the room is shown from its left edge.
  while (left < column) {
    int right = DataLeft();
    for (int c = left; c <= column; ++c) right += Widths_[c] + LineWidth_;
    if (right <= ClientWidth_) break;
    ++left;
  }
  LeftColumn_ = left;
}

bool TGridGeometry::ColumnsWiderThanClient() const {
  int width = DataLeft();
  for (int w : Widths_) width += w + LineWidth_;
  return width > ClientWidth_;
}

int TGridGeometry::DataRowCount() const {
  const int room = ClientHeight_ - DataTop();
  // A row's trailing line may fall outside: a row fits when its cells do.
  return std::max(1, (room + LineWidth_) / (RowHeight_ + LineWidth_));
}

// Also valid for `column` equal to ColumnCount(), giving the x after the last column's line, which
// DrawLines uses.
int TGridGeometry::ColumnLeft(int column) const {
  int x = DataLeft();
  if (column >= LeftColumn_) {
    for (int c = LeftColumn_; c < column; ++c) x += Widths_[c] + LineWidth_;
  } else {
    for (int c = column; c < LeftColumn_; ++c) x -= Widths_[c] + LineWidth_;
  }
  return x;
}

TRect TGridGeometry::TitleRect(int column) const {
  if (TitleHeight_ <= 0 || column < LeftColumn_ || column >= ColumnCount()) return {};
  const int x = ColumnLeft(column);
  return Rect(x, 0, x + Widths_[column], TitleHeight_);
}

TRect TGridGeometry::CellRect(int column, int row) const {
  if (column < LeftColumn_ || column >= ColumnCount() || row < 0) return {};
  const int x = ColumnLeft(column);
  const int y = RowTop(row);
  return Rect(x, y, x + Widths_[column], y + RowHeight_);
}

TRect TGridGeometry::IndicatorRect(int row) const {
  if (IndicatorWidth_ <= 0) return {};
  if (row < 0) return TitleHeight_ > 0 ? Rect(0, 0, IndicatorWidth_, TitleHeight_) : TRect{};
  const int y = RowTop(row);
  return Rect(0, y, IndicatorWidth_, y + RowHeight_);
}

// Returns LeftColumn_ - 1 when no column starts inside the client, so loops from LeftColumn() to
// it run zero times.
int TGridGeometry::LastVisibleColumn() const {
  int x = DataLeft();
  int last = LeftColumn_ - 1;
  for (int c = LeftColumn_; c < ColumnCount() && x < ClientWidth_; ++c) {
    last = c;
    x += Widths_[c] + LineWidth_;
  }
  return last;
}

TGridHit TGridGeometry::HitTest(int x, int y) const {
  TGridHit hit;
  if (x < 0 || y < 0 || x >= ClientWidth_ || y >= ClientHeight_) return hit;
  const bool inTitle = TitleHeight_ > 0 && y < TitleHeight_ + LineWidth_;
  int row = -1;
  if (!inTitle) {
    const int offset = y - DataTop();
    // Lines between rows hit nothing. The row found is not checked against the records shown or
    // the whole rows that fit; callers must do that.
    if (offset < 0 || offset % (RowHeight_ + LineWidth_) >= RowHeight_) return hit;
    row = offset / (RowHeight_ + LineWidth_);
  }
  if (x < DataLeft()) {
    if (x >= IndicatorWidth_) return hit;  // the indicator's line
    hit.Area = inTitle ? TGridArea::TopLeft : TGridArea::Indicator;
    hit.Row = row;
    return hit;
  }
  int left = DataLeft();
  for (int c = LeftColumn_; c < ColumnCount(); ++c) {
    const int right = left + Widths_[c];  // the column's line starts here
    if (x < right + LineWidth_) {
      hit.Column = c;
      hit.Row = row;
      if (inTitle) {
        hit.Area = TGridArea::Title;
        // With right at 100 and a 1-pixel line, x 97 to 100 resizes this column; the test after
        // the loop step adds 101 and 102 from the next title.
        hit.ResizeZone = x >= right - ResizeZone;
      } else if (x < right) {
        hit.Area = TGridArea::Cell;
      } else {
        hit = {};
      }
      // The first pixels of the next title still resize this column.
      return hit;
    }
    left = right + LineWidth_;
    // Runs before the next column is examined, so the shared pixels go to the column on their
    // left. The last column has no such extension.
    if (inTitle && c + 1 < ColumnCount() && x < left + ResizeZone - 1) {
      hit.Area = TGridArea::Title;
      hit.Column = c;
      hit.ResizeZone = true;
      return hit;
    }
  }
  return hit;
}

// Needs at least one column, since the fallback would otherwise be -1. A column's trailing line
// counts as part of it.
int TGridGeometry::DropColumn(int x) const {
  assert(ColumnCount() > 0);
  if (x < DataLeft()) return LeftColumn_;
  int left = DataLeft();
  for (int c = LeftColumn_; c < ColumnCount(); ++c) {
    left += Widths_[c] + LineWidth_;
    if (x < left) return c;
  }
  return ColumnCount() - 1;
}
