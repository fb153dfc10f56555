// The grid's context menu in the main window: how it comes up (Menu key,
// Shift+F10, a right click on a data cell, never on a title), its entries
// with their keys, and what each does: Sort by this column is the title
// click of the current column, Find (and Ctrl+F) moves to the search edit
// without touching its field, Copy copies the current cell.
#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "controls/Application.h"
#include "controls/Command.h"
#include "controls/QtTestSupport.h"
#include "controls/Screen.h"
#include "db/Field.h"
#include "forms/FrmQuillmark/FrmQuillmark.h"
#include "support/PacketFixture.h"
#include "forms/FormReadings.h"
#include "forms/MainWindowTest.h"

namespace {

class GridContextMenuTest : public MainWindowTest {
 public:
  GridContextMenuTest() { Load(Records); }

  // Runs `open`, which may bring up a popup menu, and `look` at the menu
  // once it is up; `look` closes it by a key. False when none came up.
  bool WhileMenuUp(const std::function<void()>& open, const std::function<void(QMenu&)>& look) {
    bool up = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      poll.stop();
      up = true;
      look(*menu);
    });
    poll.start();
    open();
    poll.stop();
    // A window system gives the window back its activation as a popup
    // closes; the offscreen platform does not.
    QApplication::setActiveWindow(GridWidget()->window());
    ProcessEvents();
    return up;
  }

  // Runs `open`, which may bring up a popup menu; reads the menu's entries
  // as "caption [keys]", the highlighted one marked "*", and chooses the
  // entry `choice` by keyboard (none: Escape). "(no menu)" when none came up.
  std::string ChooseFromMenu(const std::function<void()>& open, const std::string& choice = "") {
    std::string entries;
    const bool up = WhileMenuUp(open, [&](QMenu& menu) {
      QAction* chosen = nullptr;
      for (QAction* action : menu.actions()) {
        const std::string caption = action->text().toStdString();
        if (!entries.empty()) entries += "|";
        entries += (action == menu.activeAction() ? "*" : "") + caption;
        if (!action->shortcut().isEmpty()) entries += " [" + action->shortcut().toString().toStdString() + "]";
        if (caption == choice) chosen = action;
      }
      if (chosen) menu.setActiveAction(chosen);
      QTest::keyClick(&menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
    });
    return up ? entries : "(no menu)";
  }

  // A key pressed where the focus is.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no widget has the focus";
    QTest::keyClick(focused, key, modifiers);
  }
  void RightClick(const TRect& r) { ClickGrid(r, Qt::RightButton); }
  void FocusGrid() {
    Form->DBGrid1->SetFocus();
    ProcessEvents();
  }
  std::string Captions() { return ::Captions(Form); }
  std::string Order() { return ::Order(Form); }
  std::string Current() { return std::string(Form->ClientDataSet1->FieldByName("KEYINTIME")->DisplayText()); }

};

TEST_F(GridContextMenuTest, ComesUpByKeyboardOnItsFirstEntryAndByARightClickOnADataCellOnly) {
  const std::string entries =
      "Sort by this column [Ctrl+Shift+S]|Find [Ctrl+F]|Copy [Ctrl+C]|Copy record [Ctrl+Shift+C]|"
      "Fit column [Ctrl+Shift+W]|Refresh [F5]|Keep only matching records [Ctrl+Shift+F]|"
      "Show all records [Ctrl+Shift+L]";
  struct Way {
    const char* name;
    std::function<void()> open;
    std::string expected;
  };
  const Way ways[] = {
      {"the Menu key", [&] { Key(Qt::Key_Menu); }, "*" + entries},
      {"Shift+F10", [&] { Key(Qt::Key_F10, Qt::ShiftModifier); }, "*" + entries},
      {"a right click on a data cell", [&] { RightClick(Form->DBGrid1->Geometry().CellRect(1, 1)); }, entries},
      {"a right click on a title", [&] { RightClick(Form->DBGrid1->Geometry().TitleRect(1)); }, "(no menu)"},
      {"F10 alone", [&] { Key(Qt::Key_F10); }, "(no menu)"},
  };
  for (const Way& way : ways) {
    FocusGrid();
    EXPECT_EQ(ChooseFromMenu(way.open), way.expected) << way.name;
    EXPECT_EQ(Order(), "default") << way.name << ": dismissing the menu sorts nothing";
    EXPECT_EQ(Screen->ActiveControl(), Form->DBGrid1) << way.name;
  }
}

// A screen reader reads each entry from the menu's children: its caption,
// and its keys as the key binding "mnemonic;path;accelerator" it parses.
TEST_F(GridContextMenuTest, AScreenReaderHearsEachEntryWithItsKeys) {
  FocusGrid();
  std::string read;
  const bool up = WhileMenuUp([&] { Key(Qt::Key_Menu); }, [&](QMenu& menu) {
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(&menu);
    for (int i = 0; items && i < items->childCount(); ++i) {
      QAccessibleInterface* item = items->child(i);
      QAccessibleActionInterface* actions = item ? item->actionInterface() : nullptr;
      if (!actions) continue;
      read += (read.empty() ? "" : "|") + item->text(QAccessible::Name).toStdString() + " [" +
              actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).join(u';').toStdString() +
              "]" + (item->role() == QAccessible::MenuItem ? "" : " (not an item)") +
              (item->state().focused ? " focused" : "");
    }
    QTest::keyClick(&menu, Qt::Key_Escape);
  });
  ASSERT_TRUE(up);
  EXPECT_EQ(read,
            "Sort by this column [;;Ctrl+Shift+S] focused|Find [;;Ctrl+F]|Copy [;;Ctrl+C]|"
            "Copy record [;;Ctrl+Shift+C]|Fit column [;;Ctrl+Shift+W]|Refresh [;;F5]|"
            "Keep only matching records [;;Ctrl+Shift+F]|Show all records [;;Ctrl+Shift+L]");
}

TEST_F(GridContextMenuTest, SortByThisColumnIsTheTitleClickOfTheCurrentColumn) {
  FocusGrid();
  Key(Qt::Key_Down);  // c / x1
  Key(Qt::Key_Right);
  struct Step {
    const char* order;
    std::string captions;
  };
  // Ascending, then descending through its definition, then ascending:
  // the markers and order of repeated clicks on the title.
  const Step steps[] = {{"fields CODE", "KEYINTIME|" + Asc + "CODE|QTY"},
                        {"index iCODE", "KEYINTIME|" + Desc + "CODE|QTY"},
                        {"fields CODE", "KEYINTIME|" + Asc + "CODE|QTY"}};
  for (const Step& step : steps) {
    FocusGrid();
    ChooseFromMenu([&] { Key(Qt::Key_Menu); }, "Sort by this column");
    EXPECT_EQ(Order(), step.order);
    EXPECT_EQ(Captions(), step.captions);
    EXPECT_EQ(Current(), "c") << "the record stays current";
    EXPECT_EQ(Form->SearchEdit1->DataField(), "CODE");
    EXPECT_EQ(Screen->ActiveControl(), Form->SearchEdit1);
    EXPECT_EQ(Form->SearchEdit1->Text(), "x1");
    EXPECT_EQ(Form->SearchEdit1->SelLength(), 2) << "the first key typed replaces the text";
  }
  EXPECT_EQ(Form->ClientDataSet1->IndexDefs().Count(), 1);
}

TEST_F(GridContextMenuTest, FindMovesToTheSearchEditAndLeavesItsField) {
  struct Way {
    const char* name;
    std::function<void()> find;
  };
  const Way ways[] = {
      {"the menu's Find", [&] { ChooseFromMenu([&] { Key(Qt::Key_Menu); }, "Find"); }},
      {"Ctrl+F", [&] { Key(Qt::Key_F, Qt::ControlModifier); }},
  };
  for (const Way& way : ways) {
    FocusGrid();
    Form->ClientDataSet1->First();  // the edit, without the focus now, shows the first record's value
    Key(Qt::Key_Right);
    way.find();
    ProcessEvents();
    EXPECT_EQ(Screen->ActiveControl(), Form->SearchEdit1) << way.name;
    EXPECT_EQ(Form->SearchEdit1->DataField(), "KEYINTIME") << way.name;
    EXPECT_EQ(Form->SearchEdit1->Text(), "b") << way.name;
    EXPECT_EQ(Form->SearchEdit1->SelLength(), 1) << way.name;
    EXPECT_EQ(Order(), "default") << way.name;
    // Typing there searches at once.
    QTest::keyClicks(dynamic_cast<QWidget*>(Form->SearchEdit1->Native()), "a");
    ProcessEvents();
    EXPECT_EQ(Current(), "a") << way.name;
  }
}

// A right press makes the cell under it current, as a left press does
// (the edit, out of the focus, follows), and the menu then acts on it.
TEST_F(GridContextMenuTest, ARightPressMakesTheCellCurrentForTheMenu) {
  FocusGrid();
  Key(Qt::Key_Down);  // c / x1, in the first column
  struct Choice {
    const char* entry;
    std::function<std::string()> result;
    const char* expected;
  };
  const Choice choices[] = {
      {"Copy", [] { return QGuiApplication::clipboard()->text().toStdString(); }, "x3"},
      {"Sort by this column", [&] { return Order(); }, "fields CODE"},
  };
  for (const Choice& choice : choices) {
    FocusGrid();
    QGuiApplication::clipboard()->setText("before");
    ChooseFromMenu([&] { RightClick(Form->DBGrid1->Geometry().CellRect(1, 2)); }, choice.entry);
    EXPECT_EQ(choice.result(), choice.expected) << choice.entry;
    EXPECT_EQ(Current(), "a") << choice.entry << ": the record right-pressed";
    EXPECT_EQ(Form->DBGrid1->Col(), 1) << choice.entry;
  }
  EXPECT_EQ(Form->SearchEdit1->DataField(), "CODE") << "the sort bound the edit to the column pressed";
}

// On a title or below the records a right press moves nothing.
TEST_F(GridContextMenuTest, ARightPressElsewhereMovesNothing) {
  FocusGrid();
  Key(Qt::Key_Down);
  const TRect below = Bounds(Form->DBGrid1->Geometry().CellRect(1, 2).Left,
                             Form->DBGrid1->Geometry().CellRect(1, 2).Bottom + 20, 10, 5);
  for (const TRect& r : {Form->DBGrid1->Geometry().TitleRect(1), below}) {
    ChooseFromMenu([&] { RightClick(r); });
    EXPECT_EQ(Current(), "c");
    EXPECT_EQ(Form->DBGrid1->Col(), 0);
  }
  EXPECT_EQ(Form->SearchEdit1->Text(), "c") << "the edit shows the current record";
}

TEST_F(GridContextMenuTest, CopyPutsTheCurrentCellOnTheClipboard) {
  FocusGrid();
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  QGuiApplication::clipboard()->setText("before");
  ChooseFromMenu([&] { Key(Qt::Key_Menu); }, "Copy");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "x1");
  EXPECT_EQ(Screen->ActiveControl(), Form->DBGrid1);
}

TEST_F(GridContextMenuTest, CopyRecordAndFitColumnDoWhatTheirKeyAndDoubleClickDo) {
  FocusGrid();
  Key(Qt::Key_Down);
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QString byKey = QGuiApplication::clipboard()->text();
  QGuiApplication::clipboard()->setText("before");
  ChooseFromMenu([&] { Key(Qt::Key_Menu); }, "Copy record");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), byKey);
  EXPECT_NE(byKey.toStdString().find("KEYINTIME\tCODE\tQTY"), std::string::npos) << byKey.toStdString();

  // The current column, narrowed by a drag, takes the width of its widest
  // text in view again, as a double click on its title's edge gives it.
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  const int fitted = [&] {
    Form->DBGrid1->FitColumn(2);
    return Form->DBGrid1->Geometry().ColumnWidth(2);
  }();
  DragTitleEdge(2, Form->DBGrid1->Geometry().TitleRect(2).Left + 5);
  ASSERT_LT(Form->DBGrid1->Geometry().ColumnWidth(2), fitted) << "the drag narrowed the column";
  ChooseFromMenu([&] { Key(Qt::Key_Menu); }, "Fit column");
  EXPECT_EQ(Form->DBGrid1->Geometry().ColumnWidth(2), fitted);
}

// The menu's key text and the key's handling read one list: each command
// with a key, its Execute swapped for a recorder, runs from the key shown
// beside its entry (from the search edit too when it is the window's) and
// from its entry, and nothing else runs.
TEST_F(GridContextMenuTest, EveryEntrysKeyRunsThatEntryWhereverItsScopeSays) {
  std::string ran;
  TCommandList& commands = Form->DBGrid1->MenuCommands();
  const std::vector<TCommand> listed = commands.Items();
  for (TCommand command : listed) {
    command.Execute = [&ran, name = command.Name] { ran += name + ";"; };
    command.Enabled = {};
    commands.Add(command);
  }
  int withKeys = 0;
  for (const TCommand& command : listed) {
    const std::string name(command.Name);
    const QKeyCombination key =
        QKeySequence(QString::fromStdString(ShortCutText(command.ShortCut)), QKeySequence::PortableText)[0];
    if (!command.ShortCut.Empty()) {
      ++withKeys;
      ASSERT_NE(key.key(), Qt::Key_unknown) << name;
      FocusGrid();
      ran.clear();
      Key(key.key(), key.keyboardModifiers());
      EXPECT_EQ(ran, name + ";") << name << " from the grid";
      Form->SearchEdit1->SetFocus();
      ProcessEvents();
      ran.clear();
      Key(key.key(), key.keyboardModifiers());
      EXPECT_EQ(ran, command.Scope == TCommandScope::Window ? name + ";" : "") << name << " from the edit";
    }
    FocusGrid();
    ran.clear();
    ChooseFromMenu([&] { Key(Qt::Key_Menu); }, std::string(command.Caption));
    EXPECT_EQ(ran, name + ";") << name << " from the menu";
  }
  EXPECT_EQ(withKeys, static_cast<int>(listed.size())) << "every entry has a key";
}

}  // namespace
