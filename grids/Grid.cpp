// TCustomGrid: painting the fixed row and column, lines and cells; column
// gestures on titles; horizontal scrolling; moving the current column.
#include "grids/Grid.h"

#include <algorithm>
#include <cstdlib>

#include "classes/TypeInfo.h"

namespace {
// Draws the grid from one geometry object and turns mouse, key and scroll bar input into changes
// of it. Painting, hit tests and scrolling all read positions from Geometry_, so UpdateGeometry or
// Resize must bring it up to date after a change of fonts, options or client size. A title gesture
// starts in MouseDown, is followed in MouseMove and ends in MouseUp or CancelGesture; Gesture_
// tells them which one is under way. What the cells hold and what a finished gesture does is left
// to virtual methods.
const TRegisterClass<TCustomGrid, TCustomControl> CustomGridClass("TCustomGrid",
                                                                  [](TClassBuilder<TCustomGrid>&) {});

// A press must move this far before it drags a title.
constexpr int DragThreshold = 4;
// How often a dragged title scrolls the columns while held beyond an edge.
constexpr int AutoScrollInterval = 60;
constexpr int IndicatorWidth = 11;
}  // namespace

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner), TitleFont_(std::make_unique<TFont>()) {
  SetBounds(0, 0, 320, 120);
  SetColor(clWindow);
  SetTabStop(true);
  SetBorder(TNativeBorder::Sunken);
  TitleFont_->SetOnChange([this](TObject*) { FontsChanged(); });
}

// The timer's callback holds this grid's pointer, so a timer still running must be stopped before
// the grid goes.
TCustomGrid::~TCustomGrid() { StopAutoScroll(); }

void TCustomGrid::SetFixedColor(TColor color) {
  if (FixedColor_ == color) return;
  FixedColor_ = color;
  Invalidate();
}

// Font height plus 3 pixels: a font 13 high gives rows of 16. Without a widget set there are no
// metrics to ask for, and a fixed 17 stands in.
int TCustomGrid::RowHeightOf(const TFont& font) const {
  if (!HasWidgetSet()) return 17;
  return Canvas()->NativeFontOf(font)->Metrics().Height + 3;
}

// An empty columnWidths keeps the widths the geometry has. The sizes go in first, because clamping
// the column, scrolling it into view and counting rows all depend on them.
void TCustomGrid::UpdateGeometry(std::vector<int> columnWidths) {
  const int line = (LayoutOptions_.ColLines || LayoutOptions_.RowLines) ? 1 : 0;
  Geometry_.SetLineWidth(line);
  Geometry_.SetIndicatorWidth(LayoutOptions_.ShowIndicator ? IndicatorWidth : 0);
  Geometry_.SetRowHeight(RowHeightOf(*Font()));
  Geometry_.SetTitleHeight(LayoutOptions_.ShowTitles ? RowHeightOf(*TitleFont_) : 0);
  if (!columnWidths.empty()) Geometry_.SetColumnWidths(std::move(columnWidths));
  Geometry_.SetClientSize(ClientWidth(), ClientHeight());
  // With fewer columns the current one falls back to the last: 5 becomes 2 when three columns
  // remain, and 0 when there are none. Col_ is set directly, so CurrentColumnChanged is not called
  // here.
  Col_ = std::clamp(Col_, 0, std::max(0, Geometry_.ColumnCount() - 1));
  Geometry_.ScrollInView(Col_);
  UpdateHorizontalScrollBar();
  RowCountChanged();
  Invalidate();
}

void TCustomGrid::UpdateHorizontalScrollBar() {
  // Scroll bar positions are column numbers, not pixels, which is why Scroll can take a thumb
  // position as the new left column.
  const bool visible = Geometry_.ColumnsWiderThanClient();
  SetScrollBar(TScrollBarKind::sbHorizontal, visible, 0, std::max(0, Geometry_.MaxLeftColumn()), 1,
               Geometry_.LeftColumn());
}

void TCustomGrid::SetColumnWidth(int column, int width) {
  Geometry_.SetColumnWidth(column, width);
  UpdateHorizontalScrollBar();
  Invalidate();
}

void TCustomGrid::Resize() {
  Geometry_.SetClientSize(ClientWidth(), ClientHeight());
  Geometry_.ScrollInView(Col_);
  UpdateHorizontalScrollBar();
  RowCountChanged();
  Invalidate();
}

// Out-of-range columns are clamped, so callers may pass Col_ - 1 or Col_ + 1 unchecked.
// CurrentColumnChanged comes last, when the column and the scroll position are already the new
// ones, and not at all if the column stays the same.
void TCustomGrid::SetCol(int column) {
  column = std::clamp(column, 0, std::max(0, Geometry_.ColumnCount() - 1));
  if (column == Col_) return;
  Col_ = column;
  const int left = Geometry_.LeftColumn();
  Geometry_.ScrollInView(column);
  if (left != Geometry_.LeftColumn()) UpdateHorizontalScrollBar();
  Invalidate();
  CurrentColumnChanged();
}

void TCustomGrid::InvalidateRow(int row) {
  const int top = Geometry_.RowTop(row);
  // Includes the line below the row: a row 16 high with a line of 1 repaints 17 pixels.
  InvalidateRect(Rect(0, top, ClientWidth(), top + Geometry_.RowHeight() + Geometry_.LineWidth()));
}

// ---- Painting --------------------------------------------------------------

void TCustomGrid::Paint() {
  TCanvas& c = *Canvas();
  const TRect clip = c.ClipRect();
  const TGridGeometry& g = Geometry_;
  const int rows = std::min(ShownRowCount(), g.DataRowCount());
  const int lastColumn = g.LastVisibleColumn();
  const bool focused = Focused();
  const int current = CurrentRow();
  auto visible = [&](const TRect& r) {
    // Edges that merely touch do not count: a cell from 10 to 50 is skipped when the clip starts
    // at 50.
    return r.Left < clip.Right && r.Right > clip.Left && r.Top < clip.Bottom && r.Bottom > clip.Top;
  };

  // Everything not covered by cells below: the grid's own colour.
  c.Brush = {Color(), bsSolid};
  c.FillRect(clip);

  if (LayoutOptions_.ShowTitles) {
    // Row -1 stands for the title row here, giving the corner above the indicators.
    const TRect topLeft = g.IndicatorRect(-1);
    if (!topLeft.IsEmpty() && visible(topLeft)) {
      c.Brush = {FixedColor_, bsSolid};
      c.FillRect(topLeft);
    }
    for (int col = g.LeftColumn(); col <= lastColumn; ++col) {
      const TRect r = g.TitleRect(col);
      if (visible(r)) DrawTitle(col, r);
    }
  }
  for (int row = 0; row < rows; ++row) {
    const TRect rowBox = Rect(0, g.RowTop(row), g.ClientWidth(), g.RowTop(row) + g.RowHeight());
    if (!visible(rowBox)) continue;
    const TRect indicator = g.IndicatorRect(row);
    if (!indicator.IsEmpty() && visible(indicator)) DrawIndicator(row, indicator, row == current);
    for (int col = g.LeftColumn(); col <= lastColumn; ++col) {
      // Only one cell can be highlighted, and only while the grid has the focus. A CurrentRow of
      // -1 matches no row, so then none is.
      const TRect r = g.CellRect(col, row);
      if (visible(r)) DrawCell(col, row, r, focused && row == current && col == Col_);
    }
  }
  // Lines go over the finished cells, and the drop mark after them, so that neither is painted
  // over.
  DrawLines(c, rows);

  // Where a dragged title would land.
  if (Gesture_ == TGesture::Moving && g.ColumnCount() > 0) {
    const int to = g.DropColumn(GestureX_);
    const TRect title = g.TitleRect(to);
    if (!title.IsEmpty()) {
      // A title moved right lands after the column it is dropped on, one moved left lands before
      // it. Dragging column 1 onto 3 marks the right edge of 3; onto 0, the left edge of 0.
      const int x = to > GestureColumn_ ? title.Right : title.Left;
      c.Brush = {clHighlight, bsSolid};
      c.FillRect(Rect(x - 1, 0, x + 1, g.TitleHeight()));
    }
  }
}

void TCustomGrid::DrawLines(TCanvas& c, int rows) {
  const TGridGeometry& g = Geometry_;
  const int line = g.LineWidth();
  if (line == 0) return;
  const int lastColumn = g.LastVisibleColumn();
  // Without rows this is the top of the data area, so the vertical lines end there.
  const int bottom = g.RowTop(rows);  // below the last shown row's line
  int right = g.ColumnLeft(lastColumn + 1);
  right = std::min(right, g.ClientWidth());
  // Fixed cells: dark lines, raised bevels inside.
  c.Brush = {clBtnShadow, bsSolid};
  if (g.TitleHeight() > 0) c.FillRect(Rect(0, g.TitleHeight(), right, g.TitleHeight() + line));
  if (g.IndicatorWidth() > 0) c.FillRect(Rect(g.IndicatorWidth(), 0, g.IndicatorWidth() + line, bottom));
  for (int col = g.LeftColumn(); col <= lastColumn && g.TitleHeight() > 0; ++col) {
    const int x = g.ColumnLeft(col) + g.ColumnWidth(col);
    c.FillRect(Rect(x, 0, x + line, g.TitleHeight()));
  }
  c.Brush = {clSilver, bsSolid};
  if (LayoutOptions_.ColLines) {
    for (int col = g.LeftColumn(); col <= lastColumn; ++col) {
      const int x = g.ColumnLeft(col) + g.ColumnWidth(col);
      c.FillRect(Rect(x, g.DataTop(), x + line, bottom));
    }
  }
  if (LayoutOptions_.RowLines) {
    for (int row = 0; row < rows; ++row) {
      const int y = g.RowTop(row) + g.RowHeight();
      // Starts beyond the indicator's own line, which would otherwise be cut by a silver pixel at
      // each row.
      c.FillRect(Rect(g.IndicatorWidth() > 0 ? g.IndicatorWidth() + line : 0, y, right, y + line));
      if (g.IndicatorWidth() > 0) {
        c.Brush = {clBtnShadow, bsSolid};
        c.FillRect(Rect(0, y, g.IndicatorWidth(), y + line));
        // The next row's line is drawn with this brush, so the silver has to be put back.
        c.Brush = {clSilver, bsSolid};
      }
    }
  }
}

// ---- Mouse -----------------------------------------------------------------

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  CancelGesture();
  // Must be read before SetFocus below, after which the answer would no longer tell how the press
  // found the grid.
  PressFoundFocus_ = Focused();
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  // Tested after the focus change and the inherited handler, so the hit fits the geometry they
  // leave behind.
  const TGridHit hit = Geometry_.HitTest(x, y);
  // The menu the release brings up acts on the current cell: the one under
  // the pointer, as a desktop grid selects it before its menu opens.
  if (button == TMouseButton::mbRight && hit.Area == TGridArea::Cell) CellRightPressed(hit.Column, hit.Row);
  if (button != TMouseButton::mbLeft) return;
  switch (hit.Area) {
    case TGridArea::Cell:
      CellPressed(hit.Column, hit.Row);
      break;
    case TGridArea::Indicator:
      IndicatorPressed(hit.Row);
      break;
    case TGridArea::Title:
      GestureColumn_ = hit.Column;
      GestureStartX_ = GestureX_ = x;
      if (hit.ResizeZone && LayoutOptions_.ColumnSizing && (shift & ssDouble)) {
        // Without this state the release would count as a click on the title.
        Gesture_ = TGesture::Fitted;
        ColumnFitRequested(hit.Column);
      } else if (hit.ResizeZone && LayoutOptions_.ColumnSizing) {
        Gesture_ = TGesture::Resizing;
        // Keeps the edge at the same distance from the pointer. For a column from 40 to 100
        // pressed at 98 the offset is -2; moving to 120 gives a width of 120 + 2 - 40 = 82, so the
        // edge is at 122.
        GestureOffset_ = x - (Geometry_.ColumnLeft(hit.Column) + Geometry_.ColumnWidth(hit.Column));
      } else {
        Gesture_ = TGesture::Pressing;
      }
      break;
    default:
      break;
  }
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  // Kept for Paint and AutoScrollTick, which get no pointer position of their own.
  GestureX_ = x;
  switch (Gesture_) {
    case TGesture::None: {
      const TGridHit hit = Geometry_.HitTest(x, y);
      SetCursor(LayoutOptions_.ColumnSizing && hit.Area == TGridArea::Title && hit.ResizeZone ? crHSplit : crDefault);
      break;
    }
    case TGesture::Resizing: {
      const int width = x - GestureOffset_ - Geometry_.ColumnLeft(GestureColumn_);
      // The width follows the pointer live; the subclass hears of it through ColumnResized only at
      // the release.
      Geometry_.SetColumnWidth(GestureColumn_, width);
      UpdateHorizontalScrollBar();
      Invalidate();
      break;
    }
    case TGesture::Pressing:
      // A press at 50 is still a click at 53 and becomes a drag at 54 or 46. Without ColumnSizing
      // it stays a click however far the pointer goes.
      if (LayoutOptions_.ColumnSizing && std::abs(x - GestureStartX_) >= DragThreshold) {
        Gesture_ = TGesture::Moving;
        SetCursor(crDrag);
        Invalidate();
      }
      break;
    case TGesture::Moving:
      // A pointer held still beyond an edge sends no more moves, so a timer keeps the columns
      // scrolling.
      if (x < Geometry_.IndicatorWidth() || x >= ClientWidth()) StartAutoScroll();
      else StopAutoScroll();
      Invalidate();
      break;
    case TGesture::Fitted:
      break;
  }
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Gesture and column are copied first, because CancelGesture resets the state and the handlers
  // called below may start from a clean one.
  const TGesture gesture = button == TMouseButton::mbLeft ? Gesture_ : TGesture::None;
  const int column = GestureColumn_;
  if (button == TMouseButton::mbLeft) CancelGesture();
  TCustomControl::MouseUp(button, shift, x, y);
  if (button == TMouseButton::mbRight) {
    const TGridHit hit = Geometry_.HitTest(x, y);
    if (hit.Area == TGridArea::Cell) DataCellRightClicked(hit.Column, hit.Row, x, y);
    return;
  }
  if (button != TMouseButton::mbLeft) return;
  switch (gesture) {
    case TGesture::Resizing:
      ColumnResized(column, Geometry_.ColumnWidth(column));
      return;
    case TGesture::Fitted:
      return;
    case TGesture::Moving: {
      const int to = Geometry_.DropColumn(x);
      if (to != column) ColumnMoved(column, to);
      break;
    }
    default:
      break;
  }
  // Whatever the press began, except a resize: the title under the pointer
  // now, after any move, is the one clicked.
  const TGridHit hit = Geometry_.HitTest(x, y);
  if (hit.Area == TGridArea::Title) TitleClicked(hit.Column);
}

void TCustomGrid::CancelGesture() {
  StopAutoScroll();
  // Repaints to remove the drop mark, so the state is checked before it is reset.
  if (Gesture_ == TGesture::Moving) Invalidate();
  Gesture_ = TGesture::None;
  SetCursor(crDefault);
}

void TCustomGrid::StartAutoScroll() {
  // A timer id of 0 means none is running; further moves beyond the edge do not start a second
  // one.
  if (AutoScrollTimer_ || !HasWidgetSet()) return;
  AutoScrollTimer_ = WidgetSet().SetTimer(AutoScrollInterval, [this] { AutoScrollTick(); });
}

void TCustomGrid::StopAutoScroll() {
  if (!AutoScrollTimer_) return;
  if (HasWidgetSet()) WidgetSet().KillTimer(AutoScrollTimer_);
  AutoScrollTimer_ = 0;
}

void TCustomGrid::AutoScrollTick() {
  if (Gesture_ != TGesture::Moving) {
    StopAutoScroll();
    return;
  }
  const int step = GestureX_ < Geometry_.IndicatorWidth() ? -1 : 1;
  Geometry_.SetLeftColumn(Geometry_.LeftColumn() + step);
  UpdateHorizontalScrollBar();
  Invalidate();
}

void TCustomGrid::WndProc(TMessage& message) {
  if (message.Msg == CM_CANCELMODE) {
    // An abandoned resize leaves the width as it was before the press.
    const bool resizing = Gesture_ == TGesture::Resizing;
    CancelGesture();
    if (resizing) UpdateGeometry({});
  }
  // The inherited handling goes first, so the title font below copies the font the control has
  // after the change.
  TCustomControl::WndProc(message);
  if (message.Msg == CM_FONTCHANGED || message.Msg == CM_PARENTFONTCHANGED) {
    if (ParentFont()) TitleFont_->Assign(*Font());
    // Needed even when the title font is not reassigned, since the data rows take their height
    // from the control's own font.
    FontsChanged();
  }
}

// ---- Keyboard and scroll bars -------------------------------------------------

void TCustomGrid::KeyDown(uint16_t& key, TShiftState shift) {
  // The inherited handler sees the key first; the switch then acts on whatever value it leaves in
  // key.
  TCustomControl::KeyDown(key, shift);
  const int last = std::max(0, Geometry_.ColumnCount() - 1);
  switch (key) {
    case VK_LEFT: SetCol((shift & ssCtrl) ? 0 : Col_ - 1); break;
    case VK_RIGHT: SetCol((shift & ssCtrl) ? last : Col_ + 1); break;
    case VK_HOME:
      // With Ctrl, Home and End do nothing here and remain free for a subclass.
      if (!(shift & ssCtrl)) SetCol(0);
      break;
    case VK_END:
      if (!(shift & ssCtrl)) SetCol(last);
      break;
    default: break;
  }
}

void TCustomGrid::Scroll(TScrollBarKind kind, TScrollCode code, int position) {
  // Vertical scrolling moves rows, which is the subclass's part. Horizontal scrolling leaves Col_
  // alone, so the current column may go out of view.
  if (kind != TScrollBarKind::sbHorizontal) return;
  int left = Geometry_.LeftColumn();
  // A page makes the last visible column the first: with columns 2 to 5 in view, page down goes to
  // 5. The minimum of 1 keeps paging moving when a single column fills the view.
  const int page = std::max(1, Geometry_.LastVisibleColumn() - left);
  switch (code) {
    case TScrollCode::scLineUp: --left; break;
    case TScrollCode::scLineDown: ++left; break;
    case TScrollCode::scPageUp: left -= page; break;
    case TScrollCode::scPageDown: left += page; break;
    case TScrollCode::scTop: left = 0; break;
    case TScrollCode::scBottom: left = Geometry_.MaxLeftColumn(); break;
    case TScrollCode::scPosition:
    case TScrollCode::scTrack: left = position; break;
  }
  Geometry_.SetLeftColumn(left);
  UpdateHorizontalScrollBar();
  Invalidate();
}
