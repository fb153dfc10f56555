// TCustomDBGrid: default columns and their layout, drawing the window of
// records, navigation, following the dataset, and the accessible table.
#include "grids/DBGrid.h"

#include <algorithm>
#include <cstdint>

#include "controls/Publish.h"
#include "controls/ShownText.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "grids/InplaceEdit.h"
#include "grids/SortMarkers.h"
#include "rtl/ScopeExit.h"

namespace {

constexpr TIdentMapEntry DBGridOptionNames[] = {
    {dgEditing, "dgEditing"},
    {dgAlwaysShowEditor, "dgAlwaysShowEditor"},
    {dgTitles, "dgTitles"},
    {dgIndicator, "dgIndicator"},
    {dgColumnResize, "dgColumnResize"},
    {dgColLines, "dgColLines"},
    {dgRowLines, "dgRowLines"},
    {dgTabs, "dgTabs"},
    {dgRowSelect, "dgRowSelect"},
    {dgAlwaysShowSelection, "dgAlwaysShowSelection"},
    {dgConfirmDelete, "dgConfirmDelete"},
    {dgCancelOnExit, "dgCancelOnExit"},
    {dgMultiSelect, "dgMultiSelect"},
};

// The base class registers no properties; those a form description can set are published by the
// registration of TDBGrid below.
const TRegisterClass<TCustomDBGrid, TCustomGrid> CustomDBGridClass("TCustomDBGrid",
                                                                   [](TClassBuilder<TCustomDBGrid>&) {});
const TRegisterClass<TDBGrid, TCustomDBGrid> DBGridClass("TDBGrid", [](TClassBuilder<TDBGrid>& c) {
  c.Enum("Align", AlignIdents, &TDBGrid::Align, &TDBGrid::SetAlign, alNone);
  c.Component("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource);
  c.Integer("FixedColor", &TDBGrid::FixedColor, &TDBGrid::SetFixedColor, clBtnFace).Idents(ColorIdents);
  c.Set("Options", DBGridOptionIdents, &TDBGrid::Options, &TDBGrid::SetOptions, DefaultDBGridOptions);
  c.Boolean("ReadOnly", &TDBGrid::ReadOnly, &TDBGrid::SetReadOnly, false);
  c.Object("TitleFont", &TDBGrid::TitleFont);
  PublishFontAndColor(c, clWindow);
  PublishCommonControlProperties(c);
  PublishWinControlProperties(c, true);
  c.Event("OnTitleClick", &TDBGrid::OnTitleClick, &TDBGrid::SetOnTitleClick);
});

}  // namespace

const TIdentMap DBGridOptionIdents = DBGridOptionNames;

namespace {
// Five of the thirteen options bear on the layout. The others are left out here, so changing one
// of them yields the same layout options as before.
TGridLayoutOptions LayoutOptionsOf(TDBGridOptions options) {
  return {.ShowIndicator = options.Contains(dgIndicator),
          .ShowTitles = options.Contains(dgTitles),
          .ColLines = options.Contains(dgColLines),
          .RowLines = options.Contains(dgRowLines),
          .ColumnSizing = options.Contains(dgColumnResize)};
}
}  // namespace

// No data source is linked yet, so the layout made here holds the single blank column. The layout
// options go in first, in the order SetOptions keeps too.
TCustomDBGrid::TCustomDBGrid(TComponent* owner) : TCustomGrid(owner) {
  SetAccessibleTable(this);
  AddOwnCommands();
  SetLayoutOptions(LayoutOptionsOf(Options_));
  LayoutChanged();
}

// The data link lets go of its data source silently as it is destroyed.
TCustomDBGrid::~TCustomDBGrid() { SetAccessibleTable(nullptr); }

// Free notifications follow the link: the old source is released while DataSource() still names
// it, and the new one is asked to report its end, which Notification turns into a call with null.
// With null the layout falls back to the blank column.
void TCustomDBGrid::SetDataSource(TDataSource* dataSource) {
  if (dataSource == DataSource()) return;
  if (DataSource()) DataSource()->RemoveFreeNotification(this);
  DataLink_.SetDataSource(dataSource);
  if (dataSource) dataSource->FreeNotification(this);
  LayoutChanged();
}

// The source may be destroyed before the grid. Unlinking it here keeps the data link from holding
// a pointer to a component that is gone.
void TCustomDBGrid::Notification(TComponent* component, TOperation operation) {
  TCustomGrid::Notification(component, operation);
  if (operation == TOperation::opRemove && component == DataSource()) SetDataSource(nullptr);
}

void TCustomDBGrid::SetOptions(TDBGridOptions options) {
  if (options == Options_) return;
  Options_ = options;
  SetLayoutOptions(LayoutOptionsOf(options));
  LayoutChanged();
}

// Col() may lie beyond the columns after a layout with fewer fields, so it is clamped: column 4 in
// a grid of 3 gives the field of column 2. The blank column has no field, so callers must expect
// null even when a column exists.
TField* TCustomDBGrid::SelectedField() const {
  if (Columns_.Count() == 0) return nullptr;
  return Columns_.Items(std::min(Col(), Columns_.Count() - 1))->Field();
}

// DataLink_.RecordCount() counts the records in the link's window, not those of the dataset. Code
// that uses ActiveRecord() or a row number checks this first.
bool TCustomDBGrid::HasRecords() const { return DataLink_.Active() && DataLink_.RecordCount() > 0; }

// ---- Layout ----------------------------------------------------------------

void TCustomDBGrid::LayoutChanged() {
  // A layout asked for while one runs is only noted, and the loop below runs once more. Without
  // this BuildColumns would be entered again while its columns are half moved out of Columns_.
  if (LayoutLevel_ > 0) {
    LayoutPending_ = true;
    return;
  }
  const auto level = ScopedValue(LayoutLevel_, LayoutLevel_ + 1);
  do {
    LayoutPending_ = false;
    // The in-place box lies over a cell of the old layout, so it goes before the columns change.
    HideInplaceEditor();
    BuildColumns();
  } while (LayoutPending_);
  UpdateVerticalScrollBar();
  // The version is noted along with telling readers that the table changed, so a DataChanged that
  // follows with the same version is told as a mere move.
  ToldPositions_ = DataLink_.Active() ? DataLink_.DataSet()->PositionsVersion() : 0;
  AccessibleTableChanged();
}

// Rebuilds the columns from the visible fields in dataset order, reusing the column of a field
// that had one. A reused column keeps its title, with any sort marker in it, and its width.
// Columns left in `old` at the end are destroyed, so no TColumn pointer may be kept across a
// layout.
void TCustomDBGrid::BuildColumns() {
  std::vector<std::unique_ptr<TColumn>> old = std::move(Columns_.Items_);
  Columns_.Items_.clear();
  auto take = [&](TField* field) {
    // A column already taken leaves a null pointer in `old`, hence the test of `c` before its
    // field is read. The blank column is found the same way, by its null field.
    auto it = std::find_if(old.begin(), old.end(), [&](const auto& c) { return c && c->Field_ == field; });
    if (it != old.end()) {
      Columns_.Items_.push_back(std::move(*it));
      return;
    }
    Columns_.Items_.push_back(std::make_unique<TColumn>(*this, field));
    // A field made anew, as when the file is read again with other fields,
    // keeps the width the user gave the column of its name.
    auto named = std::find_if(old.begin(), old.end(), [&](const auto& c) {
      return c && field && c->WidthSetByUser_ && SameText(c->FieldName_, field->FieldName());
    });
    if (named == old.end()) return;
    Columns_.Items_.back()->Width_ = (*named)->Width_;
    Columns_.Items_.back()->WidthSetByUser_ = true;
  };
  if (DataLink_.Active()) {
    const TFields& fields = DataLink_.DataSet()->Fields();
    for (int i = 0; i < fields.Count(); ++i)
      if (fields[i]->Visible()) take(fields[i]);
  }
  // A closed dataset, or one with no visible field, still gets one column without a field. After a
  // layout there is thus at least one column, but its Field() may be null.
  if (Columns_.Items_.empty()) take(nullptr);
  std::vector<int> widths;
  for (const auto& column : Columns_.Items_) {
    // Widths the user did not set are worked out at each layout, since the fonts or the field may
    // have changed.
    if (!column->WidthSetByUser_) column->Width_ = DefaultColumnWidth(*column);
    widths.push_back(column->Width_);
  }
  UpdateGeometry(std::move(widths));
}

// The wider of the data and the title, each with 2 pixels at either edge. With a display width of
// 10, digits 7 pixels wide and a title of 90 pixels, the data needs 74 and the title 94, so the
// column gets 94. The title is measured by the field's display name, so a sort marker in the
// caption does not count.
int TCustomDBGrid::DefaultColumnWidth(const TColumn& column) const {
  TField* field = column.Field();
  if (!field || !HasWidgetSet()) return BlankColumnWidth;
  const int dataWidth = field->DisplayWidth() * Canvas()->NativeFontOf(*Font())->Metrics().DigitWidth + 4;
  const int titleWidth = Canvas()->NativeFontOf(*TitleFont())->TextWidth(field->DisplayName()) + 4;
  return std::max(dataWidth, titleWidth);
}

void TCustomDBGrid::FontsChanged() { LayoutChanged(); }

void TCustomDBGrid::RowCountChanged() {
  // The link's window is made as long as the rows that fit, so a row number of the grid is also a
  // record's index in the link.
  DataLink_.SetBufferCount(Geometry().DataRowCount());
  UpdateVerticalScrollBar();
  // More or fewer records in view: the table's rows are the same records.
  AccessibleCurrentCellMoved();
}

// ---- Following the dataset -------------------------------------------------

void TCustomDBGrid::LinkActiveChanged() {
  // Only opening goes back to the first column. After closing, Col() keeps its value, which
  // SelectedField clamps.
  if (DataLink_.Active()) SetCol(0);
  LayoutChanged();
}

void TCustomDBGrid::DataChanged() {
  HideInplaceEditor();
  UpdateVerticalScrollBar();
  Invalidate();
  // Going to the first or last record, to a record number or to one found
  // keeps every record where it was: a reader hears a move, as after a key.
  const uint64_t positions = DataLink_.Active() ? DataLink_.DataSet()->PositionsVersion() : 0;
  // If 7 was told and the version is now 8, records have taken other places and the whole table is
  // announced; if it is still 7, only the current cell has moved.
  if (positions == ToldPositions_) {
    AccessibleCurrentCellMoved();
    return;
  }
  ToldPositions_ = positions;
  AccessibleTableChanged();
}

void TCustomDBGrid::Scrolled(int) {
  HideInplaceEditor();
  UpdateVerticalScrollBar();
  Invalidate();
  // Every record keeps its place in the table however far the view moved.
  AccessibleCurrentCellMoved();
}

void TCustomDBGrid::RecordChanged(TField*) {
  // Whichever field changed, the active record's row is repainted whole.
  if (HasRecords()) InvalidateRow(DataLink_.ActiveRecord());
  AccessibleTableChanged();
}

void TCustomDBGrid::UpdateVerticalScrollBar() {
  const int count = DataLink_.Active() ? DataLink_.DataSet()->RecordCount() : 0;
  // With fewer than two records there is nowhere to scroll, so the bar is turned off.
  if (count < 2) {
    SetScrollBar(TScrollBarKind::sbVertical, false, 0, 0, 1, 0);
    return;
  }
  const int recNo = DataLink_.DataSet()->RecNo();
  // Positions count from 0 and record numbers from 1: record 5 of 20 gives the range 0 to 19 and
  // position 4. Scroll adds the 1 back. The max keeps the position at 0 when there is no current
  // record number.
  SetScrollBar(TScrollBarKind::sbVertical, true, 0, count - 1, 1, std::max(0, recNo - 1));
}


// ---- What the grid shows ---------------------------------------------------

int TCustomDBGrid::ShownRowCount() const { return HasRecords() ? DataLink_.RecordCount() : 1; }

// An open dataset without records has current row 0, the one empty row that ShownRowCount still
// counts; -1 means that the dataset is closed.
int TCustomDBGrid::CurrentRow() const {
  if (!DataLink_.Active()) return -1;
  return HasRecords() ? DataLink_.ActiveRecord() : 0;
}

// The whole text, however long, as the copy commands need it. Drawing, measuring and the in-place
// box use CellShownText, which stops at ShownTextMostBytes.
AnsiString TCustomDBGrid::CellText(int column, int row) { return CellTextUpTo(column, row, SIZE_MAX); }

AnsiString TCustomDBGrid::CellShownText(int column, int row) {
  return CellTextUpTo(column, row, ShownTextMostBytes);
}

// SIZE_MAX stands for no limit. A cell outside the columns or the records in view, or one in the
// blank column, gives an empty text, so callers need not check their indexes.
AnsiString TCustomDBGrid::CellTextUpTo(int column, int row, size_t most) {
  if (column < 0 || column >= Columns_.Count() || !HasRecords() || row < 0 || row >= DataLink_.RecordCount())
    return {};
  TField* field = Columns_.Items(column)->Field();
  if (!field) return {};
  // While the scope lives, the field reads record `row` of the link's window instead of the active
  // one. The returned text is made before the scope ends.
  TActiveRecordScope reading(DataLink_, row);
  return most == SIZE_MAX ? field->DisplayText() : field->DisplayTextUpTo(most);
}

void TCustomDBGrid::DrawTitle(int column, const TRect& rect) {
  TCanvas& c = *Canvas();
  TRect inside = rect;
  c.Frame3D(inside, clBtnHighlight, FixedColor(), 1);
  // The frame works on the copy `inside`, while the text is placed from the outer rect, 2 pixels
  // in as in DrawCell, so that titles and left-aligned cells line up.
  c.Brush = {FixedColor(), bsSolid};
  c.Font().Assign(*TitleFont());
  c.TextRect(inside, rect.Left + 2, rect.Top + 2, Columns_.Items(column)->Title()->Caption());
}

void TCustomDBGrid::DrawIndicator(int row, const TRect& rect, bool current) {
  TCanvas& c = *Canvas();
  TRect inside = rect;
  c.Frame3D(inside, clBtnHighlight, FixedColor(), 1);
  c.Brush = {FixedColor(), bsSolid};
  c.FillRect(inside);
  if (!current) return;
  // A right-pointing triangle, 4 pixels wide and 7 high, centred.
  c.Brush = {clWindowText, bsSolid};
  const int x = rect.Left + (rect.Width() - 4) / 2;
  const int y = rect.Top + (rect.Height() - 7) / 2;
  // One upright strip for each pixel of width, each a pixel shorter at both ends than the last: 7,
  // 5, 3 and 1 pixels high.
  for (int i = 0; i < 4; ++i) c.FillRect(Rect(x + i, y + i, x + i + 1, y + 7 - i));
}

void TCustomDBGrid::DrawCell(int column, int row, const TRect& rect, bool highlighted) {
  TCanvas& c = *Canvas();
  // Assign comes before the highlight colour, which it would otherwise overwrite; it also undoes
  // the colour left by a highlighted cell drawn before.
  c.Font().Assign(*Font());
  if (highlighted) {
    c.Brush = {clHighlight, bsSolid};
    c.Font().SetColor(clHighlightText);
  } else {
    c.Brush = {Color(), bsSolid};
  }
  const AnsiString text = CellShownText(column, row);
  TField* field = Columns_.Items(column)->Field();
  int x = rect.Left + 2;
  // In a cell 100 pixels wide, a text of 30 starts 68 from the left edge when right-aligned and 35
  // when centred. Left-aligned and empty texts are not measured.
  if (field && !text.empty() && field->Alignment() != TAlignment::taLeftJustify) {
    const int width = c.TextWidth(text);
    x = field->Alignment() == TAlignment::taRightJustify ? rect.Right - 2 - width
                                                         : rect.Left + (rect.Width() - width) / 2;
  }
  c.TextRect(rect, x, rect.Top + 2, text);
}

// ---- Input -----------------------------------------------------------------

void TCustomDBGrid::MoveBy(int distance) {
  // A distance of 0 never reaches the dataset, so pressing a cell in the current row causes no
  // move there.
  if (DataLink_.Active() && distance != 0) DataLink_.DataSet()->MoveBy(distance);
}

void TCustomDBGrid::CellPressed(int column, int row) {
  // This must be worked out before MakeCellCurrent, after which the pressed cell is the current
  // one and the comparison would hold for a first press too.
  const bool secondPress = PressFoundFocus_ && HasRecords() && row == DataLink_.ActiveRecord() && column == Col();
  MakeCellCurrent(column, row);
  if (secondPress) ShowInplaceEditor();
}

// Below the last record nothing is there for the menu to act on.
void TCustomDBGrid::CellRightPressed(int column, int row) {
  if (HasRecords() && row < DataLink_.RecordCount()) MakeCellCurrent(column, row);
}

// The row becomes a distance from the active one: pressing row 5 with row 2 active moves 3 records
// on. Below the last record the record stays, but the column still changes.
void TCustomDBGrid::MakeCellCurrent(int column, int row) {
  if (HasRecords() && row < DataLink_.RecordCount()) MoveBy(row - DataLink_.ActiveRecord());
  SetCol(column);
}

// Moves to the record as a cell press does, but leaves the current column alone.
void TCustomDBGrid::IndicatorPressed(int row) {
  if (HasRecords() && row < DataLink_.RecordCount()) MoveBy(row - DataLink_.ActiveRecord());
}

void TCustomDBGrid::ColumnResized(int column, int width) {
  TColumn* c = Columns_.Items(column);
  // The width is only recorded here, without a new layout; the flag makes BuildColumns keep it
  // from now on.
  c->Width_ = width;
  c->WidthSetByUser_ = true;
}

void TCustomDBGrid::ColumnMoved(int from, int to) {
  TField* moved = Columns_.Items(from)->Field();
  // Column numbers skip hidden fields, so the target's own index is used. With field 1 hidden,
  // columns 0 and 1 show fields 0 and 2, and moving the first onto the second sets index 2, not 1.
  TField* target = Columns_.Items(to)->Field();
  if (!moved || !target) return;
  // The field moves to the target's place in the dataset's field order, so
  // the column stays there through later layouts; that move lays us out.
  moved->SetIndex(target->Index());
  // The layout has put the columns in their new order by now, so the moved one is looked up by its
  // field, and the current column follows it.
  for (int i = 0; i < Columns_.Count(); ++i)
    if (Columns_.Items(i)->Field() == moved) SetCol(i);
}

void TCustomDBGrid::TitleClicked(int column) {
  // A screen reader follows the user to this title and hears what the
  // handler makes of it (a marker), and of the focus.
  AccessibleHeaderActionBegins(column);
  // As a scope exit this also runs when the handler throws, so a begun header action is always
  // ended.
  const TScopeExit ends([this] { AccessibleHeaderActionEnds(); });
  OnTitleClick_(Columns_.Items(column));
}

void TCustomDBGrid::CurrentColumnChanged() { AccessibleCurrentCellMoved(); }

void TCustomDBGrid::KeyDown(uint16_t& key, TShiftState shift) {
  // The grid's own commands come before the built-in keys. A key one of them takes is set to 0,
  // and neither the switch nor the base class sees it.
  if (Commands_.ExecuteKey(key, shift, TCommandScope::Control)) {
    key = 0;
    return;
  }
  const int rows = Geometry().DataRowCount();
  const bool ctrl = shift & ssCtrl;
  switch (key) {
    case VK_UP: MoveBy(-1); break;
    case VK_DOWN: MoveBy(1); break;
    case VK_PRIOR: MoveBy(-rows); break;
    case VK_NEXT: MoveBy(rows); break;
    // Tab goes from record to record here, not from column to column.
    case VK_TAB: MoveBy((shift & ssShift) ? -1 : 1); break;
    // Without Ctrl, Home and End do nothing here and are left to the base class, as for End below.
    case VK_HOME:
      if (ctrl && DataLink_.Active()) DataLink_.DataSet()->First();
      break;
    case VK_END:
      if (ctrl && DataLink_.Active()) DataLink_.DataSet()->Last();
      break;
    case VK_F2:
    case VK_RETURN: ShowInplaceEditor(); break;
    case VK_APPS: ShowContextMenuAtCurrentCell(); break;
    case VK_F10:
      if (shift & ssShift) ShowContextMenuAtCurrentCell();
      break;
    default: break;
  }
  // The switch leaves `key` as it is, so the base class also gets the keys handled above.
  TCustomGrid::KeyDown(key, shift);
}

bool TCustomDBGrid::MouseWheel(TShiftState shift, int delta, int x, int y) {
  // Three records a notch (120 units), however the notches arrive.
  WheelDelta_ += delta;
  // Division drops the fraction and the remainder waits in WheelDelta_ with its sign. Three turns
  // of 50 add up to 150: one notch, with 30 left for the next. A positive delta moves towards the
  // first record.
  const int notches = WheelDelta_ / 120;
  WheelDelta_ -= notches * 120;
  MoveBy(-3 * notches);
  return true;
}

void TCustomDBGrid::Scroll(TScrollBarKind kind, TScrollCode code, int position) {
  // The base class scrolls sideways. The vertical bar moves the current record instead, and the
  // view follows from the dataset.
  if (kind == TScrollBarKind::sbHorizontal) {
    TCustomGrid::Scroll(kind, code, position);
    return;
  }
  if (!DataLink_.Active()) return;
  TDataSet* dataSet = DataLink_.DataSet();
  const int rows = Geometry().DataRowCount();
  switch (code) {
    case TScrollCode::scLineUp: MoveBy(-1); break;
    case TScrollCode::scLineDown: MoveBy(1); break;
    case TScrollCode::scPageUp: MoveBy(-rows); break;
    case TScrollCode::scPageDown: MoveBy(rows); break;
    case TScrollCode::scTop: dataSet->First(); break;
    case TScrollCode::scBottom: dataSet->Last(); break;
    // The thumb moves the record only when it is let go.
    case TScrollCode::scTrack: break;
    case TScrollCode::scPosition:
      // The thumb's position counts from 0, so position 4 is record 5, the reverse of
      // UpdateVerticalScrollBar.
      if (!dataSet->IsEmpty()) dataSet->SetRecNo(position + 1);
      break;
  }
  // Puts the thumb back at the current record, also when the move led nowhere, as at either end.
  UpdateVerticalScrollBar();
}

void TCustomDBGrid::CopyCurrentCell() {
  if (!HasRecords() || !HasWidgetSet()) return;
  WidgetSet().SetClipboardText(CellText(Col(), DataLink_.ActiveRecord()));
}

// Copies two lines, titles and values, with tabs between the columns. Columns A and B holding 1
// and 2 give A, tab, B, newline, 1, tab, 2, newline. Sort markers are taken off the titles.
void TCustomDBGrid::CopyCurrentRecord() {
  if (!HasRecords() || !HasWidgetSet()) return;
  AnsiString titles, values;
  for (int i = 0; i < Columns_.Count(); ++i) {
    if (i > 0) {
      titles += '\t';
      values += '\t';
    }
    titles += WithoutSortMarker(Columns_.Items(i)->Title()->Caption());
    values += CellText(i, DataLink_.ActiveRecord());
  }
  WidgetSet().SetClipboardText(titles + '\n' + values + '\n');
}

void TCustomDBGrid::FitColumn(int column) {
  if (column < 0 || column >= Columns_.Count() || !HasWidgetSet()) return;
  TColumn* c = Columns_.Items(column);
  // Texts are drawn 2 pixels in from either edge, in the fonts kept for
  // drawing them.
  const std::shared_ptr<TNativeFont> font = Canvas()->NativeFontOf(*Font());
  // Starts from room for one digit, so that a column with an empty title and empty cells does not
  // vanish.
  int width = font->Metrics().DigitWidth + 4;
  // Unlike DefaultColumnWidth this measures the caption as shown, sort marker included.
  width = std::max(width, Canvas()->NativeFontOf(*TitleFont())->TextWidth(c->Title()->Caption()) + 4);
  // Only the rows in view are measured, so a longer text further down may still be cut. With
  // digits of 7, a title of 40 and a widest cell of 63 pixels, the width grows from 11 to 44 to
  // 67.
  for (int row = 0; row < ShownRowCount(); ++row)
    width = std::max(width, font->TextWidth(CellShownText(column, row)) + 4);
  // Stored as if the user had set it, so the next layout does not return to the default;
  // SetColumnWidth then applies it to the present one.
  c->Width_ = width;
  c->WidthSetByUser_ = true;
  SetColumnWidth(column, width);
}

// ---- In-place box ----------------------------------------------------------

bool TCustomDBGrid::InplaceEditorShown() const { return InplaceEdit_ && InplaceEdit_->Visible(); }

void TCustomDBGrid::ShowInplaceEditor() {
  if (!HasRecords() || !SelectedField() || !HandleAllocated()) return;
  const TRect cell = Geometry().CellRect(Col(), DataLink_.ActiveRecord());
  // The current cell may be scrolled out of view, and then there is no place for the box.
  if (cell.IsEmpty()) return;
  // Made at first use and then kept: HideInplaceEditor only hides it.
  if (!InplaceEdit_) InplaceEdit_ = new TInplaceEdit(*this);
  InplaceEdit_->SetText(CellShownText(Col(), DataLink_.ActiveRecord()));
  InplaceEdit_->SetBounds(cell.Left, cell.Top, cell.Width(), cell.Height());
  InplaceEdit_->Show();
  // The box must be visible before it can take the focus, so this follows Show.
  InplaceEdit_->SetFocus();
  InplaceEdit_->SelectAll();
}

void TCustomDBGrid::HideInplaceEditor() {
  if (!InplaceEditorShown()) return;
  const bool hadFocus = InplaceEdit_->Focused();
  // The focus goes back to the grid while the box is still there, so that hiding it does not leave
  // the keyboard without a control.
  if (hadFocus && CanFocus()) SetFocus();
  InplaceEdit_->Hide();
}

void TCustomDBGrid::PostHideInplaceEditor() {
  if (!HasWidgetSet()) return;
  // The call runs later, when the grid may be gone. The weak pointer expires with Alive_, so it is
  // tested before anything that reads `this`. If the box has the focus again by then, it stays.
  WidgetSet().PostCall([this, alive = std::weak_ptr<char>(Alive_)] {
    if (alive.expired() || !InplaceEditorShown() || InplaceEdit_->Focused()) return;
    InplaceEdit_->Hide();
  });
}

// ---- Accessible table ------------------------------------------------------
//
// The table is every record in the order in force: row r is record number
// r + 1, read from the dataset by its number, whether or not it is in view.

int TCustomDBGrid::FirstRecNoInView() const { return HasRecords() ? DataLink_.FirstRecNo() : 0; }

// Counts the whole dataset, where ShownRowCount counts the rows in view.
int TCustomDBGrid::AccessibleRowCount() const { return HasRecords() ? DataLink_.DataSet()->RecordCount() : 0; }

int TCustomDBGrid::AccessibleColumnCount() const { return Columns_.Count(); }

AnsiString TCustomDBGrid::AccessibleColumnHeader(int column) const {
  if (column < 0 || column >= Columns_.Count()) return {};
  return Columns_.Items(column)->Title()->Caption();
}

AnsiString TCustomDBGrid::AccessibleCellText(int row, int column) const {
  if (column < 0 || column >= Columns_.Count() || row < 0 || row >= AccessibleRowCount()) return {};
  TField* field = Columns_.Items(column)->Field();
  if (!field) return {};
  // This scope takes a record number of the dataset, not a row of the link's window as in
  // CellTextUpTo, so records out of view can be read too.
  const TRecordReadScope reading(*DataLink_.DataSet(), row + 1);
  return field->DisplayTextUpTo(ShownTextMostBytes);
}

TRect TCustomDBGrid::AccessibleCellRect(int row, int column) const {
  // A negative row stands for the title row.
  if (row < 0) return Geometry().TitleRect(column);
  // Turns a table row into a grid row. With record 11 first in view, table row 12 is record 13 and
  // lies in grid row 2; table row 9 gives -1 and so an empty rect.
  const int shown = row + 1 - FirstRecNoInView();
  if (!HasRecords() || shown < 0 || shown >= DataLink_.RecordCount()) return {};
  return Geometry().CellRect(column, shown);
}

void TCustomDBGrid::AccessibleRowsInView(int& first, int& count) const {
  // Record numbers become rows counted from 0: first record 11 gives row 10. Without records
  // FirstRecNoInView is 0, and the max makes that row 0 with a count of 0.
  first = std::max(0, FirstRecNoInView() - 1);
  count = HasRecords() ? DataLink_.RecordCount() : 0;
}

bool TCustomDBGrid::AccessibleCurrentCell(int& row, int& column) const {
  if (!HasRecords() || Columns_.Count() == 0) return false;
  row = DataLink_.DataSet()->RecNo() - 1;
  column = Col();
  // A record number below 1 means that no record is current. `row` and `column` are already
  // written then, so callers must go by the result.
  return row >= 0;
}

AnsiString TCustomDBGrid::AccessibleColumnDescription(int column) const {
  TField* field = column >= 0 && column < Columns_.Count() ? Columns_.Items(column)->Field() : nullptr;
  TDataSet* table = DataLink_.Active() ? DataLink_.DataSet() : nullptr;
  // Empty when the dataset is closed or the column has no field; otherwise the text tells how the
  // dataset sorts by this field.
  return table && field ? TDataSet::FieldSortText(table->FieldSort(field->FieldName())) : AnsiString();
}
