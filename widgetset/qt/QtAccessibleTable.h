// A painted control that shows a table, as assistive technology reads it:
// the paint box as a table whose children are its column headers and then
// its data cells, row by row. Cells are made when first asked for and kept,
// each under its own id: data cells until the table changes, headers while
// the number of columns stays, so that a screen reader holding a header
// hears its name change.
#pragma once

#include <QAccessibleWidget>
#include <QStringList>
#include <map>
#include <utility>

class TAccessibleTableSource;
class TQtPaintBox;

class TQtAccessibleTable final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TQtAccessibleTable(TQtPaintBox* box);
  ~TQtAccessibleTable() override;

  // Answers for a paint box that shows a table; installed once the
  // application exists, so that it is asked before Qt's own widgets.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);

  // Forgets the cells made so far (headers too, or only the data cells):
  // their ids become invalid.
  void DropCells(bool keepHeaders = false);
  // The table's rows, columns or texts changed: cells are dropped, and a
  // header whose name or sort changed says so.
  void TableChanged();
  // The focus, as assistive technology follows it, is on the cell (the
  // current one) or on a column's header (a title acted on).
  static void AnnounceFocusOn(QAccessibleInterface* cell);
  // The user acts on a column's header: the focus is there until it is
  // announced elsewhere, and stays there while the action is under way.
  void BeginHeaderAction(int column);
  // The focus was announced on `focused`: a header that had it loses it.
  static void FocusAnnounced(QAccessibleInterface* focused);
  void EndHeaderAction() { HeaderAction_ = false; }
  bool HeaderActionUnderway() const { return HeaderAction_; }
  bool HeaderFocused(int column) const { return column == FocusedHeader_; }
  // Row -1 is the header; null outside the table.
  QAccessibleInterface* Cell(int row, int column) const;
  QAccessibleInterface* CurrentCell() const;
  bool IsCurrent(int row, int column) const;
  // On the screen; empty when the cell is out of view.
  QRect CellRect(int row, int column) const;
  const TAccessibleTableSource& Source() const;

  // QAccessibleInterface
  QAccessible::Role role() const override { return QAccessible::Table; }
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
  // TableChanged dropped the cells before it told of the change.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  TQtPaintBox* Box_;
  // Cells made so far by (row, column), row -1 for headers.
  mutable std::map<std::pair<int, int>, QAccessible::Id> Cells_;
  // Each header's name and sort state as last told.
  QStringList HeaderNames_;
  QStringList HeaderSorts_;
  int FocusedHeader_ = -1;
  bool HeaderAction_ = false;
};
