// TQtAccessibleTable and its cells: the table source read through Qt's
// accessibility interfaces.
#include "widgetset/qt/QtAccessibleTable.h"

#include "widgetset/qt/QtPaintBox.h"
#include "widgetset/qt/QtText.h"

namespace {

// The header that has the focus, if one has.
QAccessible::Id HeaderWithFocus = 0;

// One header or data cell. It lives as long as its table keeps it: the
// table deletes it when the table changes or goes.
class TQtAccessibleCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // Keeps only the table and its coordinates. Texts, rectangle and state are asked of the table at
  // each call, so a header kept across a change answers with its new title.
  TQtAccessibleCell(TQtAccessibleTable* table, int row, int column)
      : Table_(table), Row_(row), Column_(column) {}

  bool IsHeader() const { return Row_ < 0; }

  // QAccessibleInterface
  bool isValid() const override { return true; }
  // No QObject stands behind a cell: it is found through its registered id, and its window has to
  // come from the table.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Table_->window(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return Table_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description && IsHeader())
      return ToQString(Table_->Source().AccessibleColumnDescription(Column_));
    if (t != QAccessible::Name) return {};
    return ToQString(IsHeader() ? Table_->Source().AccessibleColumnHeader(Column_)
                                : Table_->Source().AccessibleCellText(Row_, Column_));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return Table_->CellRect(Row_, Column_); }
  QAccessible::Role role() const override { return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    // An empty rectangle is how the table reports a cell out of view.
    if (rect().isEmpty()) {
      s.invisible = true;
      s.offscreen = true;
    }
    if (IsHeader()) {
      // A header's focus comes from the table's header action, not from the current cell, and a
      // header is never offered as selectable.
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
    // A header denies being a table cell, since its row index would be -1.
    if (type == QAccessible::TableCellInterface && !IsHeader())
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  // QAccessibleTableCellInterface
  bool isSelected() const override { return Table_->IsCurrent(Row_, Column_); }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    // Makes the header if nobody has asked for it yet; the list is empty when the column no longer
    // exists.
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
  // The box knows its accessible table from here until the destructor clears the pointer.
  Box_->Table_ = this;
  for (int column = 0; column < columnCount(); ++column) {
    // The first record of names and sorts, against which TableChanged compares.
    HeaderNames_ << ToQString(Source().AccessibleColumnHeader(column));
    HeaderSorts_ << ToQString(Source().AccessibleColumnDescription(column));
  }
}

TQtAccessibleTable::~TQtAccessibleTable() {
  // Cells hold a bare pointer to this table, so they must go before it does.
  DropCells();
  Box_->Table_ = nullptr;
}

QAccessibleInterface* TQtAccessibleTable::Factory(const QString&, QObject* object) {
  // A box being destroyed is a plain QWidget by now and gets Qt's own.
  auto* box = dynamic_cast<TQtPaintBox*>(object);
  // Null for a box without a table lets Qt look for another interface.
  if (!box || !box->AccessibleTable()) return nullptr;
  return new TQtAccessibleTable(box);
}

// Requires that the box has a table source; Factory checks this before it makes the object.
const TAccessibleTableSource& TQtAccessibleTable::Source() const { return *Box_->AccessibleTable(); }

void TQtAccessibleTable::DropCells(bool keepHeaders) {
  // Taken out first: deleting an id may reach back into this table.
  auto cells = std::move(Cells_);
  // A moved-from map has no specified content, so it is emptied explicitly before headers are put
  // back.
  Cells_.clear();
  if (keepHeaders) {
    // The map is ordered by row first, so headers (row -1) lead and the loop ends at the first
    // data cell: of (-1,0), (-1,1), (0,0) the first two are kept.
    for (auto it = cells.begin(); it != cells.end() && it->first.first < 0;) {
      Cells_.insert(*it);
      it = cells.erase(it);
    }
  }
  // Deletes the cell object along with its id, so any pointer to the cell is dead from here on.
  for (const auto& [key, id] : cells) QAccessible::deleteAccessibleInterface(id);
}

void TQtAccessibleTable::TableChanged() {
  QStringList names;
  QStringList sorts;
  for (int column = 0; column < columnCount(); ++column) {
    names << ToQString(Source().AccessibleColumnHeader(column));
    sorts << ToQString(Source().AccessibleColumnDescription(column));
  }
  // Only the number of columns decides whether headers survive; a renamed or newly sorted column
  // keeps its header object and id.
  const bool sameColumns = names.size() == HeaderNames_.size();
  DropCells(sameColumns);
  if (!sameColumns) {
    // The headers are gone, so neither mark may go on naming one. The shared id is cleared only if
    // the header with the focus was this table's.
    if (FocusedHeader_ >= 0) HeaderWithFocus = 0;
    FocusedHeader_ = -1;
  }
  // Sent after the drop, so that whoever answers the reset by asking for cells gets fresh ones.
  QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&reset);
  // The new texts become the record before any header event goes out; the old ones stay at hand
  // for the comparison below.
  const QStringList namesBefore = std::exchange(HeaderNames_, names);
  const QStringList sortsBefore = std::exchange(HeaderSorts_, sorts);
  // With another number of columns, old and new texts no longer pair up by index, and the reset
  // has to say it all.
  if (!sameColumns) return;
  for (int column = 0; column < names.size(); ++column) {
    if (names[column] != namesBefore[column]) {
      QAccessibleEvent nameChanged(Cell(-1, column), QAccessible::NameChanged);
      QAccessible::updateAccessibility(&nameChanged);
    }
    if (sorts[column] != sortsBefore[column]) {
      QAccessibleEvent described(Cell(-1, column), QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&described);
    }
  }
}

void TQtAccessibleTable::AnnounceFocusOn(QAccessibleInterface* cell) {
  // The cell must belong to a TQtAccessibleTable: its parent is cast without a check.
  auto* table = static_cast<TQtAccessibleTable*>(cell->parent());
  QAccessibleEvent focus(cell, QAccessible::Focus);
  // With the focus filter installed, this event comes back through it. Its interface is a cell and
  // not a table, so the filter passes it on instead of calling here again.
  QAccessible::updateAccessibility(&focus);
  QAccessibleEvent descendant(table, QAccessible::ActiveDescendantChanged);
  descendant.setChild(table->indexOfChild(cell));
  QAccessible::updateAccessibility(&descendant);
}

void TQtAccessibleTable::FocusAnnounced(QAccessibleInterface* focused) {
  // Nothing to do when no header has the focus, or when the announcement is for that very header.
  if (HeaderWithFocus == 0 || (focused && QAccessible::uniqueId(focused) == HeaderWithFocus)) return;
  // The id is cleared first. If its header has been deleted meanwhile, the lookup gives null and
  // there is no mark left to remove.
  if (QAccessibleInterface* header = QAccessible::accessibleInterface(std::exchange(HeaderWithFocus, 0)))
    static_cast<TQtAccessibleTable*>(header->parent())->FocusedHeader_ = -1;
}

void TQtAccessibleTable::BeginHeaderAction(int column) {
  QAccessibleInterface* header = Cell(-1, column);
  if (!header) return;
  HeaderAction_ = true;
  QAccessibleEvent focus(header, QAccessible::Focus);
  // Must come before the two marks below: through the focus filter it reaches FocusAnnounced,
  // which takes the focus from the previous header. Going from column 2 to column 5, the mark on 2
  // is cleared first and then 5 is recorded; set earlier, the new id would hide the old header
  // from it.
  QAccessible::updateAccessibility(&focus);
  FocusedHeader_ = column;
  HeaderWithFocus = QAccessible::uniqueId(header);
}

QAccessibleInterface* TQtAccessibleTable::Cell(int row, int column) const {
  // With 2 rows, rows -1, 0 and 1 are valid. The check also keeps keys outside the table out of
  // the map.
  if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount()) return nullptr;
  auto& id = Cells_[{row, column}];
  // A key seen for the first time starts with id 0, meaning no cell yet. Registering hands the new
  // cell to Qt's cache, which deletes it when DropCells gives up the id.
  if (id == 0) id = QAccessible::registerAccessibleInterface(
                   new TQtAccessibleCell(const_cast<TQtAccessibleTable*>(this), row, column));
  return QAccessible::accessibleInterface(id);
}

bool TQtAccessibleTable::IsCurrent(int row, int column) const {
  int currentRow = 0;
  int currentColumn = 0;
  // The row test keeps a header from ever counting as current.
  return row >= 0 && Source().AccessibleCurrentCell(currentRow, currentColumn) && currentRow == row &&
         currentColumn == column;
}

QAccessibleInterface* TQtAccessibleTable::CurrentCell() const {
  int row = 0;
  int column = 0;
  // The source's answer still passes Cell's range check, so a position outside the table gives
  // null.
  return Source().AccessibleCurrentCell(row, column) ? Cell(row, column) : nullptr;
}

QRect TQtAccessibleTable::CellRect(int row, int column) const {
  const TRect r = Source().AccessibleCellRect(row, column);
  // state() turns this empty rectangle into invisible and offscreen.
  if (r.IsEmpty()) return {};
  const QPoint topLeft = Box_->ClientWidget()->mapToGlobal(QPoint(r.Left, r.Top));
  return QRect(topLeft, QSize(r.Width(), r.Height()));
}

// ---- Children: the headers, then the data cells row by row ---------------

int TQtAccessibleTable::childCount() const { return (rowCount() + 1) * columnCount(); }

QAccessibleInterface* TQtAccessibleTable::child(int index) const {
  const int columns = columnCount();
  // No columns would mean a division by zero below.
  if (index < 0 || columns == 0) return nullptr;
  // With 3 columns, index 1 is the header of column 1, and index 7 is row 7 / 3 - 1 = 1, column 1.
  // An index past the end gives a row that Cell refuses.
  return Cell(index / columns - 1, index % columns);
}

int TQtAccessibleTable::indexOfChild(const QAccessibleInterface* child) const {
  if (!child) return -1;
  // The reverse of child: row 1, column 1 of 3 columns gives (1 + 1) * 3 + 1 = 7. Only cells
  // already made are searched, and a cell since dropped gives -1.
  for (const auto& [key, id] : Cells_)
    if (QAccessible::accessibleInterface(id) == child) return (key.first + 1) * columnCount() + key.second;
  return -1;
}

QAccessibleInterface* TQtAccessibleTable::childAt(int x, int y) const {
  const QPoint at(x, y);
  const int columns = columnCount();
  // Headers are tried first. Cells out of view have an empty rectangle, which contains no point,
  // so they drop out by themselves.
  for (int row = -1; row < rowCount(); ++row)
    for (int column = 0; column < columns; ++column)
      if (CellRect(row, column).contains(at)) return Cell(row, column);
  return nullptr;
}

QAccessibleInterface* TQtAccessibleTable::focusChild() const {
  return Box_->hasFocus() ? CurrentCell() : nullptr;
}

void* TQtAccessibleTable::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

// ---- The table ---------------------------------------------------------

QAccessibleInterface* TQtAccessibleTable::cellAt(int row, int column) const {
  // Cell would take row -1 for the header, which is no cell of the table here.
  return row < 0 ? nullptr : Cell(row, column);
}

int TQtAccessibleTable::selectedCellCount() const { return CurrentCell() ? 1 : 0; }

QList<QAccessibleInterface*> TQtAccessibleTable::selectedCells() const {
  QAccessibleInterface* current = CurrentCell();
  return current ? QList<QAccessibleInterface*>{current} : QList<QAccessibleInterface*>{};
}

QString TQtAccessibleTable::columnDescription(int column) const {
  return column >= 0 && column < columnCount() ? ToQString(Source().AccessibleColumnHeader(column)) : QString();
}

// A negative count becomes 0, which keeps childCount and the index arithmetic from going below
// zero.
int TQtAccessibleTable::columnCount() const { return std::max(0, Source().AccessibleColumnCount()); }

int TQtAccessibleTable::rowCount() const { return std::max(0, Source().AccessibleRowCount()); }
