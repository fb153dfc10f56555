// TQtAccessibleTable and its cells: the table source read through Qt's
// accessibility interfaces.
#include "widgetset/qt/QtAccessibleTable.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "widgetset/qt/QtPaintBox.h"
#include "widgetset/qt/QtText.h"

namespace {

// Cells kept before those out of view go: a reader walking a long table
// makes a few for every row it passes.
constexpr size_t CellsKept = 4096;

// One header or data cell. It lives as long as its table keeps it: the
// table deletes it when the table changes or goes.
class TQtAccessibleCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // Table_ is a plain pointer, so the table must delete its cells before it goes itself; its
  // destructor does so.
  TQtAccessibleCell(TQtAccessibleTable* table, int row, int column)
      : Table_(table), Row_(row), Column_(column) {}

  bool IsHeader() const { return Row_ < 0; }
  const TQtAccessibleTable* Table() const { return Table_; }
  int Row() const { return Row_; }
  int Column() const { return Column_; }

  // QAccessibleInterface
  bool isValid() const override { return true; }
  // A cell is no QObject, so Qt can't look it up by object; it is known by the id that Cell()
  // registers.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Table_->window(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return Table_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    // A place the table no longer has (kept for a reader) reads as nothing.
    if (!Table_->HasPlace(Row_, Column_)) return {};
    // A header's description comes from the source, a data cell's from the note the announcer
    // holds for that place.
    if (t == QAccessible::Description)
      return ToQString(IsHeader() ? Table_->Source().AccessibleColumnDescription(Column_)
                                  : Table_->PlaceNote(Row_, Column_));
    if (t != QAccessible::Name) return {};
    return ToQString(IsHeader() ? Table_->Source().AccessibleColumnHeader(Column_)
                                : Table_->Source().AccessibleCellText(Row_, Column_));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return Table_->HasPlace(Row_, Column_) ? Table_->CellRect(Row_, Column_) : QRect(); }
  QAccessible::Role role() const override { return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    // An empty rectangle means the place is gone or the source shows no area for it; the cell
    // still exists for a reader to ask.
    if (rect().isEmpty()) {
      s.invisible = true;
      s.offscreen = true;
    }
    if (IsHeader()) {
      // A header can hold the focus but is never the current cell, so it returns before the
      // selection states.
      s.focused = Table_->HeaderFocused(Column_);
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    // Qt has no current cell to report: the current cell is the selected
    // and focused one, whether or not the control has the keyboard.
    if (isSelected()) {
      s.selected = true;
      s.focused = true;
    }
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // A header answers null here: the cell interface is offered for data cells alone.
    if (type == QAccessible::TableCellInterface && !IsHeader())
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  // QAccessibleTableCellInterface
  bool isSelected() const override { return Table_->IsCurrent(Row_, Column_); }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    // Asks the table for the shared header cell, which is made on first request.
    QAccessibleInterface* header = Table_->Cell(-1, Column_);
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return Column_; }
  int rowIndex() const override { return Row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return Table_; }

 private:
  TQtAccessibleTable* Table_;
  int Row_;     // -1: the header
  int Column_;
};

}  // namespace

TQtAccessibleTable::TQtAccessibleTable(TQtPaintBox* box) : QAccessibleWidget(box, QAccessible::Table), Box_(box) {
  Box_->Table_ = this;
  // Remembered so that ResetRows can tell whether the columns changed since.
  HeaderColumns_ = columnCount();
  // Somebody reads the table: from now on its changes are told.
  Box_->Announcer_.StartWatching();
}

TQtAccessibleTable::~TQtAccessibleTable() {
  // Must come first: the cells point to this table, and deleting them may call back into it.
  DropCells();
  // Clears the box's pointer back, which would otherwise dangle.
  Box_->Table_ = nullptr;
}

QAccessibleInterface* TQtAccessibleTable::Factory(const QString&, QObject* object) {
  // A box being destroyed is a plain QWidget by now and gets Qt's own.
  auto* box = dynamic_cast<TQtPaintBox*>(object);
  // A box without a table source is declined too, because Source() dereferences that pointer
  // unchecked.
  if (!box || !box->AccessibleTable()) return nullptr;
  return new TQtAccessibleTable(box);
}

const TAccessibleTableSource& TQtAccessibleTable::Source() const { return *Box_->AccessibleTable(); }

bool TQtAccessibleTable::HeaderFocused(int column) const { return Box_->Announcer_.HeaderFocused(column); }

AnsiString TQtAccessibleTable::PlaceNote(int row, int column) const { return Box_->Announcer_.PlaceNote(row, column); }

// The table itself says what the widget says, and a note told on it.
QString TQtAccessibleTable::text(QAccessible::Text t) const {
  if (t == QAccessible::Description) {
    // TablePlace stands for the table as a whole, so its column means nothing and 0 is passed.
    const AnsiString note = PlaceNote(TAccessibleEvent::TablePlace, 0);
    if (!note.empty()) return ToQString(note);
  }
  return QAccessibleWidget::text(t);
}

void TQtAccessibleTable::DropCells(bool keepHeaders) {
  // The list is emptied before the first deletion, so a call back into the table finds no id that
  // is being deleted.
  for (QAccessible::Id id : std::exchange(Orphans_, {})) QAccessible::deleteAccessibleInterface(id);
  // Taken out first: deleting an id may reach back into this table.
  auto cells = std::move(Cells_);
  // A moved-from container is valid but its contents are unspecified, so it is emptied explicitly.
  Cells_.clear();
  if (keepHeaders) {
    // Moves the headers back. The walk stops at the first data cell, which relies on keys ordered
    // by row: the header's -1 sorts before row 0.
    for (auto it = cells.begin(); it != cells.end() && it->first.first < 0;) {
      Cells_.insert(*it);
      it = cells.erase(it);
    }
  }
  for (const auto& [key, id] : cells) QAccessible::deleteAccessibleInterface(id);
}

void TQtAccessibleTable::DropCellsOutOfView() const {
  int first = 0;
  int count = 0;
  Source().AccessibleRowsInView(first, count);
  int currentRow = -1;
  int currentColumn = 0;
  // With no current cell the row is set back to -1, which matches no data row below.
  if (!Source().AccessibleCurrentCell(currentRow, currentColumn)) currentRow = -1;
  std::vector<QAccessible::Id> gone;
  for (auto it = Cells_.begin(); it != Cells_.end();) {
    const int row = it->first.first;
    // Four kinds stay: headers, the current row, the cell last told as focused, and the rows in
    // view. With first 100 and count 20, rows 100 to 119 are kept.
    if (row < 0 || row == currentRow || it->second == FocusedCell_ || (row >= first && row < first + count)) {
      ++it;
      continue;
    }
    // Only collected here and deleted after the walk, since a deletion may reach back into the
    // table while the iterator is in use.
    gone.push_back(it->second);
    it = Cells_.erase(it);
  }
  for (QAccessible::Id id : gone) QAccessible::deleteAccessibleInterface(id);
}

void TQtAccessibleTable::ResetRows() {
  // A cell is a place: those still in the table stay, and read what stands
  // there now. One no longer in it goes, unless a reader was last told
  // the focus is on it: deleted under a reader, it would take the reader's
  // next utterance with it. It goes at the next reset instead.
  const int rows = rowCount();
  const int columns = columnCount();
  const bool sameColumns = columns == HeaderColumns_;
  HeaderColumns_ = columns;
  // The orphans of the previous reset have had their respite and go with this one.
  std::vector<QAccessible::Id> gone = std::exchange(Orphans_, {});
  for (auto it = Cells_.begin(); it != Cells_.end();) {
    const auto [row, column] = it->first;
    // A changed column count drops the headers and data cells alike, as a column number may now
    // mean another column. If only the rows shrink, from 10 to 7, cells in rows 0 to 6 stay and
    // those in 7 to 9 go.
    const bool stays = row < 0 ? sameColumns : sameColumns && row < rows && column < columns;
    if (stays) {
      ++it;
      continue;
    }
    (it->second == FocusedCell_ ? Orphans_ : gone).push_back(it->second);
    it = Cells_.erase(it);
  }
  for (QAccessible::Id id : gone) QAccessible::deleteAccessibleInterface(id);
  // Told last, so that a reader who asks again at once finds the cells already sorted out.
  QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&reset);
}

void TQtAccessibleTable::TellFocus(QAccessibleInterface* cell) {
  // Stored before anything is told, so that cells dropped in answer to the events spare this one.
  FocusedCell_ = QAccessible::uniqueId(cell);
  QAccessibleEvent focus(cell, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
  // A header gets the focus event alone; the active descendant is told for data cells only.
  if (cell->role() == QAccessible::ColumnHeader) return;
  QAccessibleEvent descendant(this, QAccessible::ActiveDescendantChanged);
  // The event is raised on the table and names the cell by its child index, which counts the
  // headers first.
  descendant.setChild(indexOfChild(cell));
  QAccessible::updateAccessibility(&descendant);
}

void TQtAccessibleTable::Tell(const TAccessibleEvents& events) {
  using TKind = TAccessibleEvent::TKind;
  for (const TAccessibleEvent& e : events) {
    // Handled before the lookup below, because a reset concerns the whole table and may delete
    // cells.
    if (e.Kind == TKind::RowsReset) {
      ResetRows();
      continue;
    }
    // Cell() makes the cell if nobody has asked for it yet, so a change can be told on a place no
    // reader has visited.
    QAccessibleInterface* place = e.Row == TAccessibleEvent::TablePlace ? this : Cell(e.Row, e.Column);
    // The place may have left the table by now; its event is then dropped.
    if (!place) continue;
    switch (e.Kind) {
      case TKind::Focus:
        // Focus on the table itself leaves FocusedCell_ as it was, so the cell told before is
        // still spared.
        if (place == this) {
          QAccessibleEvent focus(this, QAccessible::Focus);
          QAccessible::updateAccessibility(&focus);
        } else {
          TellFocus(place);
        }
        break;
      case TKind::Selection: {
        QAccessibleEvent selection(place, QAccessible::Selection);
        QAccessible::updateAccessibility(&selection);
        break;
      }
      case TKind::NameChanged: {
        QAccessibleEvent named(place, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        break;
      }
      case TKind::DescriptionChanged: {
        QAccessibleEvent described(place, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
        break;
      }
      // Never reached, as resets are handled above; it keeps the switch complete.
      case TKind::RowsReset: break;
    }
  }
}

QAccessibleInterface* TQtAccessibleTable::Cell(int row, int column) const {
  // Row -1 is the header; anything outside the present table gives null, even if an old cell is
  // still kept for it.
  if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount()) return nullptr;
  if (const auto found = Cells_.find({row, column}); found != Cells_.end())
    return QAccessible::accessibleInterface(found->second);
  // Room is made before the new cell is added, so the new one can't be dropped at once. Other
  // cells may be deleted here, so a cell pointer from an earlier call may no longer hold after
  // this one.
  if (Cells_.size() >= CellsKept) DropCellsOutOfView();
  // Registering hands the cell to Qt, which owns it under the id. The table keeps the id alone and
  // must delete through Qt, never directly.
  const QAccessible::Id id = QAccessible::registerAccessibleInterface(
      new TQtAccessibleCell(const_cast<TQtAccessibleTable*>(this), row, column));
  Cells_.emplace(std::make_pair(row, column), id);
  return QAccessible::accessibleInterface(id);
}

// The same bounds as in Cell(), but without making a cell; cells use it to check their own place
// before reading the source.
bool TQtAccessibleTable::HasPlace(int row, int column) const {
  return column >= 0 && column < columnCount() && row >= -1 && row < rowCount();
}

bool TQtAccessibleTable::IsCurrent(int row, int column) const {
  int currentRow = 0;
  int currentColumn = 0;
  // The row test comes first, so a header never counts as current, whatever the source reports.
  return row >= 0 && Source().AccessibleCurrentCell(currentRow, currentColumn) && currentRow == row &&
         currentColumn == column;
}

QAccessibleInterface* TQtAccessibleTable::CurrentCell() const {
  int row = 0;
  int column = 0;
  return Source().AccessibleCurrentCell(row, column) ? Cell(row, column) : nullptr;
}

QRect TQtAccessibleTable::CellRect(int row, int column) const {
  const TRect r = Source().AccessibleCellRect(row, column);
  if (r.IsEmpty()) return {};
  // The source measures from the client widget's corner, which need not be the box's own.
  const QPoint topLeft = Box_->ClientWidget()->mapToGlobal(QPoint(r.Left, r.Top));
  return QRect(topLeft, QSize(r.Width(), r.Height()));
}

// ---- Children: the headers, then the data cells row by row ---------------

int TQtAccessibleTable::childCount() const {
  // Past what an int counts, the last rows are reached through the table
  // interface alone.
  const int columns = columnCount();
  if (columns == 0) return 0;
  // The added row is the header: 10 rows of 3 columns make 33 children.
  return static_cast<int>(std::min<int64_t>(int64_t{rowCount() + 1} * columns, INT32_MAX));
}

QAccessibleInterface* TQtAccessibleTable::child(int index) const {
  const int columns = columnCount();
  if (index < 0 || columns == 0) return nullptr;
  // The first row of indexes is the header, hence the - 1. With 4 columns, index 9 is 9 / 4 - 1 =
  // row 1 and 9 % 4 = column 1.
  return Cell(index / columns - 1, index % columns);
}

int TQtAccessibleTable::indexOfChild(const QAccessibleInterface* child) const {
  const auto* cell = dynamic_cast<const TQtAccessibleCell*>(child);
  if (!cell || cell->Table() != this) return -1;
  // The inverse of child(): row 1, column 1 of 4 columns gives (1 + 1) * 4 + 1 = 9. A cell of
  // another table gives -1 above.
  return (cell->Row() + 1) * columnCount() + cell->Column();
}

QAccessibleInterface* TQtAccessibleTable::childAt(int x, int y) const {
  const QPoint at(x, y);
  const int columns = columnCount();
  for (int column = 0; column < columns; ++column)
    if (CellRect(-1, column).contains(at)) return Cell(-1, column);
  int first = 0;
  int count = 0;
  Source().AccessibleRowsInView(first, count);
  // The source's range is clipped to the rows that exist. Only rows in view are tested, so the
  // search doesn't grow with the length of the table.
  const int last = std::min(rowCount(), first + count);
  for (int row = std::max(0, first); row < last; ++row)
    for (int column = 0; column < columns; ++column)
      if (CellRect(row, column).contains(at)) return Cell(row, column);
  return nullptr;
}

QAccessibleInterface* TQtAccessibleTable::focusChild() const {
  // The current cell counts as focused here only while the box has the keyboard, unlike in the
  // cell's own state.
  return Box_->hasFocus() ? CurrentCell() : nullptr;
}

void* TQtAccessibleTable::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

// ---- The table ---------------------------------------------------------

QAccessibleInterface* TQtAccessibleTable::cellAt(int row, int column) const {
  // Headers are refused here, though Cell() would return one for row -1: this interface counts
  // data rows only.
  return row < 0 ? nullptr : Cell(row, column);
}

// The current cell is the whole selection, so the count is 0 or 1.
int TQtAccessibleTable::selectedCellCount() const { return CurrentCell() ? 1 : 0; }

QList<QAccessibleInterface*> TQtAccessibleTable::selectedCells() const {
  QAccessibleInterface* current = CurrentCell();
  return current ? QList<QAccessibleInterface*>{current} : QList<QAccessibleInterface*>{};
}

QString TQtAccessibleTable::columnDescription(int column) const {
  return column >= 0 && column < columnCount() ? ToQString(Source().AccessibleColumnHeader(column)) : QString();
}

// A negative count from the source reads as none, here and for the rows, so loops and bounds
// checks need not allow for it.
int TQtAccessibleTable::columnCount() const { return std::max(0, Source().AccessibleColumnCount()); }

int TQtAccessibleTable::rowCount() const { return std::max(0, Source().AccessibleRowCount()); }
