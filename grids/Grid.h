// TCustomGrid: a painted grid of cells under a fixed title row and beside a
// fixed indicator column: cell lines, column widths, horizontal scrolling of
// the data columns, the current column, and the mouse gestures on titles
// (resize by the right edge, move by dragging, click). What the rows hold,
// which row is current and how rows move is the business of a subclass.
#pragma once

#include "classes/Font.h"
#include "classes/Set.h"
#include "controls/CustomControl.h"
#include "grids/GridGeometry.h"

// What a grid shows of itself and lets the mouse do, as its subclass's
// options say.
struct TGridLayoutOptions {
  bool ShowIndicator = true;
  bool ShowTitles = true;
  bool ColLines = true;
  bool RowLines = true;
  bool ColumnSizing = true;  // titles can be dragged to resize and move columns
  bool operator==(const TGridLayoutOptions&) const = default;
};

class TCustomGrid : public TCustomControl {
 public:
  explicit TCustomGrid(TComponent* owner);
  ~TCustomGrid() override;
  const char* ClassName() const override { return "TCustomGrid"; }

  const TGridGeometry& Geometry() const { return Geometry_; }
  // The current data column.
  int Col() const { return Col_; }
  void SetCol(int column);
  // The title font; follows the control's font while ParentFont is set.
  TFont* TitleFont() const { return TitleFont_.get(); }
  TColor FixedColor() const { return FixedColor_; }
  void SetFixedColor(TColor color);

 protected:
  bool PressFoundFocus_ = false;  // the grid had the focus when the last press began

  // Data rows that hold something to draw (at most Geometry().DataRowCount()).
  virtual int ShownRowCount() const = 0;
  // The data row of the current record, -1 for none.
  virtual int CurrentRow() const = 0;
  virtual void DrawTitle(int column, const TRect& rect) {}
  virtual void DrawIndicator(int row, const TRect& rect, bool current) {}
  virtual void DrawCell(int column, int row, const TRect& rect, bool highlighted) {}
  // The room for rows changed: the number of whole data rows may differ.
  virtual void RowCountChanged() {}
  // The font or the title font changed.
  virtual void FontsChanged() { UpdateGeometry({}); }
  // Mouse gestures ended.
  virtual void CellPressed(int column, int row) {}
  virtual void CellRightPressed(int column, int row) {}
  virtual void IndicatorPressed(int row) {}
  virtual void ColumnResized(int column, int width) {}
  // A double click on the resize zone of the column's title.
  virtual void ColumnFitRequested(int column) {}
  virtual void ColumnMoved(int from, int to) {}
  virtual void TitleClicked(int column) {}
  // The right button was released over a data cell (x, y: where).
  virtual void DataCellRightClicked(int column, int row, int x, int y) {}
  virtual void CurrentColumnChanged() {}

  // What the subclass tells the grid about itself; the layout follows at
  // the next UpdateGeometry.
  void SetLayoutOptions(const TGridLayoutOptions& options) { LayoutOptions_ = options; }
  // Recomputes row heights from the fonts and the lines from the options,
  // takes the column widths, and repaints.
  void UpdateGeometry(std::vector<int> columnWidths);
  void UpdateHorizontalScrollBar();
  // One column takes a new width; the others keep theirs.
  void SetColumnWidth(int column, int width);
  // Repaints the cells of one data row, indicator included.
  void InvalidateRow(int row);

  void Paint() override;
  void Resize() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Scroll(TScrollBarKind kind, TScrollCode code, int position) override;
  void WndProc(TMessage& message) override;
  bool WantsTab() const override { return true; }

 private:
  // Fitted: the press fitted a column; its release does nothing more.
  enum class TGesture { None, Pressing, Resizing, Moving, Fitted };

  void DrawLines(TCanvas& c, int rows);
  void CancelGesture();
  void StartAutoScroll();
  void StopAutoScroll();
  void AutoScrollTick();
  int RowHeightOf(const TFont& font) const;

  TGridGeometry Geometry_;
  TGridLayoutOptions LayoutOptions_;
  std::unique_ptr<TFont> TitleFont_;
  TColor FixedColor_ = clBtnFace;
  int Col_ = 0;

  // The mouse gesture under way on a title.
  TGesture Gesture_ = TGesture::None;
  int GestureColumn_ = -1;   // the column pressed
  int GestureStartX_ = 0;
  int GestureOffset_ = 0;    // resize: pointer minus the column's right edge
  int GestureX_ = 0;         // the pointer's last x
  int AutoScrollTimer_ = 0;
};
