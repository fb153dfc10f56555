// A painted control that shows a table, read the way assistive technology
// reads it: the table's size, headers, cell texts and places, the current
// cell as the selected and focused one, and cells that follow the table's
// changes without outliving them.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "TestForms.h"

namespace {

// A table of 20 x 50 pixel cells under a 20 pixel header row.
class TFakeTable final : public TAccessibleTableSource {
 public:
  // Its size is the column count. Rows need at least as many texts as there are headers, because
  // both are read with at(), which throws past the end.
  std::vector<AnsiString> Headers;
  std::vector<std::vector<AnsiString>> Rows;
  // Nothing clamps the current cell to the table, so a test that shrinks Rows has to move it back
  // inside, unless no rows are left.
  int CurrentRow = 0;
  int CurrentColumn = 0;
  int RowsInView = 100;  // rows past these are scrolled out of view

  int AccessibleRowCount() const override { return static_cast<int>(Rows.size()); }
  int AccessibleColumnCount() const override { return static_cast<int>(Headers.size()); }
  AnsiString AccessibleColumnHeader(int column) const override { return Headers.at(column); }
  AnsiString AccessibleCellText(int row, int column) const override { return Rows.at(row).at(column); }
  // Row -1 is the header row and lands at top 0. Row 1, column 1 gets left 50 and top 40, in the
  // coordinates of the control's viewport. A row past the view gets an empty rectangle.
  TRect AccessibleCellRect(int row, int column) const override {
    if (row >= RowsInView) return {};
    return Bounds(column * 50, (row + 1) * 20, 50, 20);
  }
  // With no rows it returns false and leaves row and column untouched, whatever CurrentRow still
  // holds.
  bool AccessibleCurrentCell(int& row, int& column) const override {
    if (Rows.empty()) return false;
    row = CurrentRow;
    column = CurrentColumn;
    return true;
  }
};

// The using lines make these members public here, so the tests can hand over a table and report
// its changes from outside the control.
class TTableControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  using TCustomControl::AccessibleCurrentCellMoved;
  using TCustomControl::AccessibleTableChanged;
  using TCustomControl::SetAccessibleTable;
};

// A missing interface reads as "(none)", which keeps it apart from a cell whose name is empty.
std::string Text(QAccessibleInterface* iface) {
  return iface ? iface->text(QAccessible::Name).toStdString() : std::string("(none)");
}

class AccessibleTableTest : public ::testing::Test {
 protected:
  // The table is filled before the control gets it. Box is taken last because the control has a
  // native widget only while it has a parent. The texts go in as code page 950 bytes and the tests
  // expect them back as UTF-8.
  void SetUp() override {
    Table.Headers = {"Barcode", "\xB2\xA3\xAB\x7E"};  // the second in code page 950
    Table.Rows = {{"4711", "\xA4\xA4\xA4\xE5"}, {"4712", "Tea"}, {"4713", "Rice"}};
    Table.CurrentRow = 1;
    Table.CurrentColumn = 0;
    Application->CreateForm(Form);
    Control = new TTableControl(Form);
    Control->SetParent(Form);
    Control->SetBounds(10, 10, 200, 150);
    Control->SetAccessibleTable(&Table);
    Form->Show();
    ProcessEvents();
    Box = dynamic_cast<QAbstractScrollArea*>(Control->Native());
    ASSERT_NE(Box, nullptr);
  }
  // The control was given the address of Table, a member of this fixture, so the forms go here,
  // while Table still exists.
  void TearDown() override {
    Application->DestroyForms();
    ProcessEvents();
  }
  // Asks Qt again on each call instead of keeping the pointer, so a test sees the interface as it
  // is now, even after the table was taken away or Box was replaced.
  QAccessibleInterface* Interface() const { return QAccessible::queryAccessibleInterface(Box); }
  QAccessibleTableInterface* TableInterface() const {
    QAccessibleInterface* iface = Interface();
    return iface ? iface->tableInterface() : nullptr;
  }
  // The table as text: headers, then each row, cells separated by "|".
  std::string Contents() const {
    // Headers are read through the cells of row 0, which also checks the link from a cell to its
    // header. A table without rows would therefore show "(none)" for its headers. One column and
    // one row read as "Barcode;9999".
    QAccessibleTableInterface* t = TableInterface();
    if (!t) return "(no table)";
    std::string text;
    for (int c = 0; c < t->columnCount(); ++c) {
      QAccessibleInterface* cell = t->cellAt(0, c);
      const auto headers = cell ? cell->tableCellInterface()->columnHeaderCells() : QList<QAccessibleInterface*>{};
      text += (c ? "|" : "") + Text(headers.isEmpty() ? nullptr : headers.first());
    }
    for (int r = 0; r < t->rowCount(); ++r) {
      text += ";";
      for (int c = 0; c < t->columnCount(); ++c) text += (c ? "|" : "") + Text(t->cellAt(r, c));
    }
    return text;
  }
  // Cells whose states say selected, focused, as "row,column".
  std::string Marked() const {
    // There is no null check here as in Contents: the control must be showing a table when this is
    // called.
    QAccessibleTableInterface* t = TableInterface();
    std::string text;
    for (int r = 0; r < t->rowCount(); ++r)
      for (int c = 0; c < t->columnCount(); ++c) {
        // Both states are written out separately, so a cell that is selected but not focused, or a
        // second marked cell, shows up in the text. The usual result is a single entry such as
        // "1,0 selected focused;".
        const QAccessible::State s = t->cellAt(r, c)->state();
        if (s.selected || s.focused)
          text += std::to_string(r) + "," + std::to_string(c) + (s.selected ? " selected" : "") +
                  (s.focused ? " focused" : "") + ";";
      }
    return text;
  }

  // Control and Form are owned elsewhere and used here as plain pointers. Box belongs to the
  // control's present native widget and must be read again when that is replaced.
  TFakeTable Table;
  TForm* Form = nullptr;
  TTableControl* Control = nullptr;
  QAbstractScrollArea* Box = nullptr;
};

TEST_F(AccessibleTableTest, ShowsItsHeadersAndCellsAsATable) {
  QAccessibleInterface* iface = Interface();
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Table);
  ASSERT_NE(TableInterface(), nullptr);
  EXPECT_EQ(TableInterface()->rowCount(), 3);
  EXPECT_EQ(TableInterface()->columnCount(), 2);
  EXPECT_EQ(Contents(), "Barcode|\xE7\x94\xA2\xE5\x93\x81;4711|\xE4\xB8\xAD\xE6\x96\x87;4712|Tea;4713|Rice");
  EXPECT_EQ(TableInterface()->columnDescription(1).toStdString(), "\xE7\x94\xA2\xE5\x93\x81");
  EXPECT_EQ(TableInterface()->cellAt(3, 0), nullptr) << "past the last row";
  EXPECT_EQ(TableInterface()->cellAt(0, 2), nullptr) << "past the last column";
  EXPECT_EQ(TableInterface()->cellAt(-1, 0), nullptr) << "headers are no data row";
}

// Qt counts children from 0, so the cell at row r, column c has index (r + 1) * 2 + c here, and
// the first data cell is child 2.
TEST_F(AccessibleTableTest, ListsTheHeadersFirstThenTheCellsRowByRow) {
  QAccessibleInterface* iface = Interface();
  ASSERT_EQ(iface->childCount(), 8);
  std::string children;
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    // Any role other than header or cell gives "?:", so a wrong role fails the comparison below
    // along with its place.
    children += (child->role() == QAccessible::ColumnHeader ? "H:" : child->role() == QAccessible::Cell ? "C:" : "?:") +
                Text(child) + ";";
    EXPECT_EQ(iface->indexOfChild(child), i);
    EXPECT_EQ(child->parent(), iface);
  }
  EXPECT_EQ(children, "H:Barcode;H:\xE7\x94\xA2\xE5\x93\x81;C:4711;C:\xE4\xB8\xAD\xE6\x96\x87;C:4712;C:Tea;C:4713;C:Rice;");
  EXPECT_EQ(iface->child(2), TableInterface()->cellAt(0, 0)) << "one object per cell";
}

// Cells report screen coordinates, so the expected corners go through the viewport's mapToGlobal.
// The point 60, 45 lies inside row 1, column 1, which spans x 50 to 99 and y 40 to 59.
TEST_F(AccessibleTableTest, PlacesCellsOnTheScreen) {
  QWidget* viewport = Box->viewport();
  QAccessibleInterface* cell = TableInterface()->cellAt(1, 1);
  EXPECT_EQ(cell->rect(), QRect(viewport->mapToGlobal(QPoint(50, 40)), QSize(50, 20)));
  QAccessibleInterface* header = Interface()->child(1);
  EXPECT_EQ(header->rect(), QRect(viewport->mapToGlobal(QPoint(50, 0)), QSize(50, 20)));
  const QPoint inside = viewport->mapToGlobal(QPoint(60, 45));
  EXPECT_EQ(Interface()->childAt(inside.x(), inside.y()), cell);
  EXPECT_FALSE(cell->state().invisible);

  // The control isn't told of this change: scrolling alone must show in the next answers about
  // place and state.
  Table.RowsInView = 2;
  QAccessibleInterface* hidden = TableInterface()->cellAt(2, 0);
  EXPECT_TRUE(hidden->rect().isEmpty());
  EXPECT_TRUE(hidden->state().invisible) << "a row scrolled out of view";
  EXPECT_TRUE(hidden->state().offscreen);
}

TEST_F(AccessibleTableTest, TheCurrentCellIsTheSelectedAndFocusedOne) {
  EXPECT_EQ(Marked(), "1,0 selected focused;");
  ASSERT_EQ(TableInterface()->selectedCellCount(), 1);
  EXPECT_EQ(TableInterface()->selectedCells().first(), TableInterface()->cellAt(1, 0));
  EXPECT_TRUE(TableInterface()->cellAt(1, 0)->tableCellInterface()->isSelected());
  EXPECT_FALSE(TableInterface()->cellAt(0, 0)->tableCellInterface()->isSelected());

  Table.CurrentRow = 2;
  Table.CurrentColumn = 1;
  Control->AccessibleCurrentCellMoved();
  EXPECT_EQ(Marked(), "2,1 selected focused;");

  // CurrentRow still says 2 here; the selection goes because the table reports no current cell
  // once it has no rows.
  Table.Rows.clear();
  Control->AccessibleTableChanged();
  EXPECT_EQ(TableInterface()->selectedCellCount(), 0) << "an empty table has no current cell";
}

// Events reach assistive technology only through a live bridge: the
// end-to-end check under the accessibility bus covers them.
TEST_F(AccessibleTableTest, TheCurrentCellHasTheFocusWhileTheControlHasTheKeyboard) {
  // The control has no keyboard focus yet, so there is no focus child, although the current cell's
  // own state already says focused, as the test above expects.
  EXPECT_EQ(Interface()->focusChild(), nullptr);
  Control->SetTabStop(true);
  Control->SetFocus();
  ProcessEvents();
  ASSERT_TRUE(Control->Focused());
  EXPECT_EQ(Interface()->focusChild(), TableInterface()->cellAt(1, 0));
  Table.CurrentRow = 0;
  Table.CurrentColumn = 1;
  Control->AccessibleCurrentCellMoved();
  EXPECT_EQ(Interface()->focusChild(), TableInterface()->cellAt(0, 1));
}

// A reader holding a cell keeps it when the view moves: only a change of
// the table makes cells anew.
TEST_F(AccessibleTableTest, ACellStaysTheSameObjectWhileTheViewMoves) {
  // Rows 0 to 4 are in view and the current cell starts on the last of them. The change is
  // reported before a cell is taken, since that report drops the cells made earlier.
  Table.Rows.clear();
  for (int i = 0; i < 100; ++i) Table.Rows.push_back({AnsiString(std::to_string(4700 + i)), "x"});
  Table.RowsInView = 5;
  Table.CurrentRow = 4;
  Control->AccessibleTableChanged();
  // The id is held instead of the pointer: looking it up gives null once the cell is gone, while a
  // kept pointer would dangle.
  const QAccessible::Id held = QAccessible::uniqueId(TableInterface()->cellAt(4, 0));
  Table.CurrentRow = 99;
  Control->AccessibleCurrentCellMoved();
  ASSERT_NE(QAccessible::accessibleInterface(held), nullptr) << "the cell the reader had";
  EXPECT_EQ(QAccessible::accessibleInterface(held), TableInterface()->cellAt(4, 0));
  EXPECT_EQ(TableInterface()->rowCount(), 100) << "every row, not those in view";
  QAccessibleInterface* last = TableInterface()->cellAt(99, 0);
  EXPECT_EQ(Text(last), "4799");
  EXPECT_TRUE(last->state().offscreen) << "out of view, but there";
  // Row 99 in two columns has index (99 + 1) * 2 + 0, which is 200.
  EXPECT_EQ(Interface()->indexOfChild(last), 2 * 100 + 0);
  // Position 0 means no earlier cell is marked, so row 4 has lost its mark.
  EXPECT_EQ(Marked().find("99,0 selected"), 0u);
}

// The table shrinks to one column and one row, so the old cell's place no longer exists. The
// header's place and text remain, yet its object must go too. CurrentRow is set back from 1
// because row 0 is all that is left.
TEST_F(AccessibleTableTest, CellsFollowTheTableAndOldOnesAreDropped) {
  const QAccessible::Id oldCell = QAccessible::uniqueId(TableInterface()->cellAt(2, 1));
  const QAccessible::Id oldHeader = QAccessible::uniqueId(Interface()->child(0));
  Table.Headers = {"Barcode"};
  Table.Rows = {{"9999"}};
  Table.CurrentRow = 0;
  Control->AccessibleTableChanged();
  EXPECT_EQ(QAccessible::accessibleInterface(oldCell), nullptr) << "a cell of a row that went";
  EXPECT_EQ(QAccessible::accessibleInterface(oldHeader), nullptr) << "cells are made anew after any change";
  EXPECT_EQ(Contents(), "Barcode;9999");
  EXPECT_EQ(Interface()->childCount(), 2);
  EXPECT_EQ(Marked(), "0,0 selected focused;");

  Table.Headers = {"Barcode", "Product", "Price"};
  Table.Rows = {{"1", "Tea", "5"}, {"2", "Rice", "9"}};
  Control->AccessibleTableChanged();
  EXPECT_EQ(Contents(), "Barcode|Product|Price;1|Tea|5;2|Rice|9");
}

// Taking the table away must leave a working interface with another role and no table part, and
// giving it back must restore both.
TEST_F(AccessibleTableTest, IsAPlainControlWithoutATable) {
  Control->SetAccessibleTable(nullptr);
  ASSERT_NE(Interface(), nullptr);
  EXPECT_NE(Interface()->role(), QAccessible::Table);
  EXPECT_EQ(Interface()->tableInterface(), nullptr);

  // Read before it shows a table, then given one.
  Control->SetAccessibleTable(&Table);
  EXPECT_EQ(Interface()->role(), QAccessible::Table);
  EXPECT_EQ(Contents(), "Barcode|\xE7\x94\xA2\xE5\x93\x81;4711|\xE4\xB8\xAD\xE6\x96\x87;4712|Tea;4713|Rice");
}

// Without a parent the native widget is gone and the old Box with it, so Box is read again before
// Contents uses it. The table isn't set a second time: the control has to keep it and pass it to
// the new widget.
TEST_F(AccessibleTableTest, ANewNativeShowsTheTableToo) {
  Control->SetParent(nullptr);
  EXPECT_EQ(Control->Native(), nullptr);
  Control->SetParent(Form);
  Box = dynamic_cast<QAbstractScrollArea*>(Control->Native());
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Contents(), "Barcode|\xE7\x94\xA2\xE5\x93\x81;4711|\xE4\xB8\xAD\xE6\x96\x87;4712|Tea;4713|Rice");
}

}  // namespace
