// TGridGeometry: where everything of a grid lies: the title row, the
// indicator column, the data columns with their widths and the horizontal
// scroll offset, the whole data rows that fit, and what lies under a point.
// Painting, mouse handling and accessibility all ask it; it knows nothing of
// windows or data.
//
//   x: 0 ........ IndicatorWidth | line | column LeftColumn | line | ...
//   y: 0 ........ TitleHeight    | line | data row 0        | line | row 1 ...
//
// Every cell is followed by a line LineWidth pixels wide (0 without lines).
// The indicator column never scrolls; data columns before LeftColumn are
// scrolled out on the left.
#pragma once

#include <vector>

#include "controls/Geometry.h"

enum class TGridArea {
  None,       // outside every cell
  TopLeft,    // the indicator cell of the title row
  Title,      // a data column's title
  Indicator,  // the indicator cell of a data row
  Cell,       // a data cell
};

struct TGridHit {
  TGridArea Area = TGridArea::None;
  int Column = -1;  // data column, for Title and Cell
  int Row = -1;     // data row from 0, for Indicator and Cell
  // A title's right edge: a press there resizes Column.
  bool ResizeZone = false;
  bool operator==(const TGridHit&) const = default;
};

class TGridGeometry {
 public:
  // How near a title's right edge, in pixels, a press starts a resize.
  static constexpr int ResizeZone = 3;
  static constexpr int MinColumnWidth = 1;

  void SetClientSize(int width, int height);
  int ClientWidth() const { return ClientWidth_; }
  int ClientHeight() const { return ClientHeight_; }
  // 0 for no indicator column / no title row / no lines.
  void SetIndicatorWidth(int width) { IndicatorWidth_ = width; }
  int IndicatorWidth() const { return IndicatorWidth_; }
  void SetTitleHeight(int height) { TitleHeight_ = height; }
  int TitleHeight() const { return TitleHeight_; }
  void SetRowHeight(int height) { RowHeight_ = height; }
  int RowHeight() const { return RowHeight_; }
  void SetLineWidth(int width) { LineWidth_ = width; }
  int LineWidth() const { return LineWidth_; }

  int ColumnCount() const { return static_cast<int>(Widths_.size()); }
  void SetColumnWidths(std::vector<int> widths);
  int ColumnWidth(int column) const { return Widths_.at(column); }
  void SetColumnWidth(int column, int width);

  // The first data column shown; kept between 0 and MaxLeftColumn().
  int LeftColumn() const { return LeftColumn_; }
  void SetLeftColumn(int column);
  // The largest left column that still fills the width; 0 when all fit.
  int MaxLeftColumn() const;
  // Scrolls as little as needed to show `column` whole (or from its left
  // edge when it is wider than the room for it).
  void ScrollInView(int column);
  // Data columns, indicator and lines take more than the client width.
  bool ColumnsWiderThanClient() const;

  // Whole data rows that fit below the title row; at least 1.
  int DataRowCount() const;
  // Where the first data row starts.
  int DataTop() const { return TitleHeight_ > 0 ? TitleHeight_ + LineWidth_ : 0; }
  int RowTop(int row) const { return DataTop() + row * (RowHeight_ + LineWidth_); }

  // Left edge of a data column on screen; columns scrolled out on the left
  // lie left of the indicator.
  int ColumnLeft(int column) const;
  // Cells without their lines; empty for columns scrolled out on the left.
  TRect TitleRect(int column) const;
  TRect CellRect(int column, int row) const;
  // Row -1: the title row's indicator cell.
  TRect IndicatorRect(int row) const;
  // The last data column at least partly in view.
  int LastVisibleColumn() const;

  TGridHit HitTest(int x, int y) const;
  // The data column a dragged title lands on at x: the column under x,
  // the first shown left of the data area, the last right of it.
  int DropColumn(int x) const;

 private:
  int DataLeft() const { return IndicatorWidth_ > 0 ? IndicatorWidth_ + LineWidth_ : 0; }

  int ClientWidth_ = 0;
  int ClientHeight_ = 0;
  int IndicatorWidth_ = 0;
  int TitleHeight_ = 0;
  int RowHeight_ = 1;
  int LineWidth_ = 0;
  std::vector<int> Widths_;  // data columns, in display order
  int LeftColumn_ = 0;
};
