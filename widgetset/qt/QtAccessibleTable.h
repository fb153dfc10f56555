// A painted control that shows a table, as assistive technology reads it:
// the paint box as a table whose children are its column headers and then
// its data cells, row by row, every row of the table whether in view or
// not. Cells are made when first asked for and kept, each under its own id:
// a data cell stands for its place (row, column) and stays while the table
// has that place, reading what stands there, so neither a scroll nor a new
// order takes away the cell a reader holds; headers stay while the number
// of columns does, so that a screen reader holding a header hears its name
// change.
#pragma once

#include <QAccessibleWidget>
#include <map>
#include <utility>
#include <vector>

#include "controls/AccessibleAnnouncer.h"

class TAccessibleTableSource;
class TQtPaintBox;

class TQtAccessibleTable final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TQtAccessibleTable(TQtPaintBox* box);
  ~TQtAccessibleTable() override;

  // Answers for a paint box that shows a table; installed once the
  // application exists, so that it is asked before Qt's own widgets.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);

  // Raises, in Qt's terms, what the box's announcer answered.
  void Tell(const TAccessibleEvents& events);
  // Forgets the cells made so far (headers too, or only the data cells):
  // their ids become invalid.
  void DropCells(bool keepHeaders = false);
  bool HeaderFocused(int column) const;
  // The note a place carries, told there (the table's own at TablePlace).
  AnsiString PlaceNote(int row, int column) const;
  // Whether the table has the place; row -1 is the header.
  bool HasPlace(int row, int column) const;
  // Row -1 is the header; null outside the table.
  QAccessibleInterface* Cell(int row, int column) const;
  QAccessibleInterface* CurrentCell() const;
  bool IsCurrent(int row, int column) const;
  // On the screen; empty when the cell is out of view.
  QRect CellRect(int row, int column) const;
  const TAccessibleTableSource& Source() const;

  // QAccessibleInterface
  QAccessible::Role role() const override { return QAccessible::Table; }
  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleTableInterface: the current cell is the one selected cell.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  // Selection is the control's own business: nothing is selected from outside.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Tell dropped the cells before it told of the change.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  // The focus, as assistive technology follows it, is on a cell: the
  // current one as the table's active descendant, or a column's header.
  void TellFocus(QAccessibleInterface* cell);
  void ResetRows();
  // Many cells made: those out of view, except the current row's, go.
  void DropCellsOutOfView() const;

  TQtPaintBox* Box_;
  // Cells made so far by (row, column), row -1 for headers.
  mutable std::map<std::pair<int, int>, QAccessible::Id> Cells_;
  // The number of columns the headers made were made for.
  int HeaderColumns_ = 0;
  // The cell a reader was last told has the focus; cells the table no
  // longer has, kept while a reader may hold them, until the next reset.
  QAccessible::Id FocusedCell_ = 0;
  std::vector<QAccessible::Id> Orphans_;
};
