// Focus: the first control in tab order at show, Tab and Shift+Tab, the
// grid keeping Tab, ActiveControl and its error, AutoSelect by keyboard and
// code but not by mouse, and TScreen::ActiveControl following the focus.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestForms.h"
#include "rtl/Consts.h"

namespace {

// Follows the focus through showing, keys, clicks, code, hiding and freeing, comparing the form's
// ActiveControl, the screen's ActiveControl and the control's own state. FocusTest starts each
// test with the main form shown and the grid focused, and the controls' Trace strings record
// entries and exits in order. Keys and clicks go to the native widgets and are followed by
// ProcessEvents, so that queued focus changes have arrived before anything is checked.
// TabOrderTest builds its own form of edits and walks through it by key.
class FocusTest : public MainFormTest {
 protected:
  void SetUp() override {
    CreateMainForm();
    Show();
  }
  // A key where the window system sends it: to the widget with the focus,
  // which must be the native of `expected`.
  void Key(TWinControl* expected, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    // A failed ASSERT leaves this helper but not the test that called it, which goes on without
    // the key having been sent.
    ASSERT_EQ(focus, dynamic_cast<QWidget*>(expected->Native()));
    QTest::keyClick(focus, key, modifiers);
    ProcessEvents();
  }
};

TEST_F(FocusTest, ShowingTheWindowFocusesTheFirstControlInTabOrder) {
  EXPECT_EQ(Form->ActiveControl(), Form->Grid1);
  EXPECT_EQ(Screen->ActiveControl(), Form->Grid1);
  EXPECT_TRUE(Form->Grid1->Focused());
  EXPECT_EQ(Form->Grid1->Trace, "Enter;");
}

TEST_F(FocusTest, TheGridKeepsTabAndShiftTab) {
  Key(Form->Grid1, Qt::Key_Tab);
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still held.
  Key(Form->Grid1, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Screen->ActiveControl(), Form->Grid1);
  // Still the single entry from showing the window: the focus did not leave the grid and come
  // back.
  EXPECT_EQ(Form->Grid1->Trace, "Enter;");
}

TEST_F(FocusTest, TabAndShiftTabInTheEditBothGoToTheGrid) {
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    // Each pass must start in the edit again, because the pass before ended on the grid.
    Form->SetActiveControl(Form->Edit1);
    ASSERT_EQ(Screen->ActiveControl(), Form->Edit1);
    Key(Form->Edit1, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(Screen->ActiveControl(), Form->Grid1);
    EXPECT_TRUE(Form->Grid1->Focused());
  }
}

TEST_F(FocusTest, WritingActiveControlMovesTheFocusWithExitThenEnter) {
  // Drops the "Enter;" left by showing the window, so the traces hold this move alone.
  Form->Grid1->Trace.clear();
  Form->Edit1->Trace.clear();
  Form->SetActiveControl(Form->Edit1);
  ProcessEvents();
  EXPECT_EQ(Form->Grid1->Trace, "Exit;");
  EXPECT_EQ(Form->Edit1->Trace, "Enter;");
  EXPECT_TRUE(Form->Edit1->Focused());
  EXPECT_EQ(Screen->ActiveControl(), Form->Edit1);
}

// Make brings the shown form into a state in which Edit1 cannot take the focus, through the edit
// itself, its panel or the whole form.
struct UnfocusableCase {
  const char* Name;
  std::function<void(TTestMainForm&)> Make;
};

void PrintTo(const UnfocusableCase& c, std::ostream* os) { *os << c.Name; }

// FocusTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ActiveControlErrorTest : public FocusTest, public ::testing::WithParamInterface<UnfocusableCase> {};

TEST_P(ActiveControlErrorTest, RaisesCannotFocusAndKeepsTheFocus) {
  GetParam().Make(*Form);
  try {
    Form->SetActiveControl(Form->Edit1);
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), rtlconsts::SCannotFocus);
  }
  // Holds for the hidden form too: it remembers its active control while it is not on the screen.
  EXPECT_EQ(Form->ActiveControl(), Form->Grid1);
  EXPECT_EQ(Form->FocusedControl(), Form->Grid1);
}

// The last argument turns Name into part of the test's name, where GoogleTest allows no spaces,
// hence the names run together.
INSTANTIATE_TEST_SUITE_P(
    Controls, ActiveControlErrorTest,
    ::testing::Values(UnfocusableCase{"Hidden", [](TTestMainForm& f) { f.Edit1->Hide(); }},
                      UnfocusableCase{"Disabled", [](TTestMainForm& f) { f.Edit1->SetEnabled(false); }},
                      UnfocusableCase{"InAHiddenPanel", [](TTestMainForm& f) { f.Panel1->Hide(); }},
                      UnfocusableCase{"OnAHiddenForm", [](TTestMainForm& f) { f.Hide(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FocusTest, HidingTheFocusedControlLeavesNoActiveControlBehind) {
  Form->SetActiveControl(Form->Edit1);
  std::string exits;
  Form->Panel1->SetOnExit([&](TObject*) { exits += "panel;"; });
  Form->Edit1->SetOnExit([&](TObject*) { exits += "edit;"; });
  // Hides the edit's parent, not the edit, so the focus leaves both; the exits run from the inner
  // control outwards.
  Form->Panel1->Hide();
  EXPECT_NE(Screen->ActiveControl(), Form->Edit1);
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  EXPECT_EQ(exits, "edit;panel;") << "a hidden control is left like any other";
}

TEST_F(FocusTest, FreeingThePanelWithTheFocusSendsItNoExit) {
  Form->SetActiveControl(Form->Edit1);
  std::string exits;
  Form->Panel1->SetOnExit([&](TObject*) { exits += "panel;"; });
  Form->Edit1->SetOnExit([&](TObject*) { exits += "edit;"; });
  // Unlike hiding, freeing must not call the handlers of controls that are being destroyed. Panel1
  // dangles from here on, so the rest of the test uses the grid.
  delete Form->Panel1;
  EXPECT_EQ(exits, "");
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  // With no active control left, the screen falls back to the form itself.
  EXPECT_EQ(Screen->ActiveControl(), Form);
  Form->SetActiveControl(Form->Grid1);
  EXPECT_EQ(Screen->ActiveControl(), Form->Grid1);
}

TEST_F(FocusTest, AClickMovesTheScreensActiveControl) {
  QTest::mouseClick(InputWidgetOf(Form->Edit1), Qt::LeftButton, {}, QPoint(5, 5));
  ProcessEvents();
  EXPECT_EQ(Screen->ActiveControl(), Form->Edit1);
  QTest::mouseClick(InputWidgetOf(Form->Grid1), Qt::LeftButton, {}, QPoint(50, 50));
  ProcessEvents();
  EXPECT_EQ(Screen->ActiveControl(), Form->Grid1);
}

TEST_F(FocusTest, EnteringByCodeSelectsTheWholeText) {
  Form->SetActiveControl(Form->Edit1);
  EXPECT_EQ(Form->Edit1->SelStart(), 0);
  // The length of "Edit1", the whole text.
  EXPECT_EQ(Form->Edit1->SelLength(), 5);
}

TEST_F(FocusTest, EnteringByMouseSelectsNothing) {
  QTest::mouseClick(InputWidgetOf(Form->Edit1), Qt::LeftButton, {}, QPoint(5, 5));
  ProcessEvents();
  ASSERT_EQ(Screen->ActiveControl(), Form->Edit1);
  EXPECT_EQ(Form->Edit1->SelLength(), 0);
}

TEST_F(FocusTest, ComingBackToTheSameControlIsNoNewEntry) {
  Form->SetActiveControl(Form->Edit1);
  // Collapses the selection made on entry. If SetFocus below counted as a new entry, AutoSelect
  // would select five characters again and the last check would fail.
  Form->Edit1->SetSelStart(2);
  Form->Edit1->Trace.clear();
  Form->SetFocus();
  ProcessEvents();
  EXPECT_EQ(Form->Edit1->Trace, "");
  EXPECT_EQ(Form->Edit1->SelLength(), 0);
}

// A form built by code: three edits whose tab order differs from their
// order of creation, one of them not a tab stop.
class TabOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(Form);
    for (const char* name : {"A", "B", "C", "D"}) {
      auto* edit = new TEdit(Form);
      // Walk cuts off the four letters of "Edit", so the prefix must keep that length.
      edit->SetName(AnsiString("Edit") + name);
      edit->SetParent(Form);
      Edits.push_back(edit);
    }
    Edits[0]->SetTabOrder(3);  // creation order A B C D, tab order B C D A
    Edits[2]->SetTabStop(false);
    Form->Show();
    ProcessEvents();
  }
  void TearDown() override {
    Application->DestroyForms();
    ProcessEvents();
  }
  // Presses the key the given number of times, each time in the control that is active by then,
  // and returns the letters of the controls reached. The starting control is not in the result.
  AnsiString Walk(Qt::Key key, int steps) {
    AnsiString names;
    for (int i = 0; i < steps; ++i) {
      QTest::keyClick(InputWidgetOf(Screen->ActiveControl()), key,
                      key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      ProcessEvents();
      names += Screen->ActiveControl()->Name().substr(4);
    }
    return names;
  }
  TForm* Form = nullptr;
  // The form owns the edits and frees them in DestroyForms, so these pointers are valid until
  // TearDown.
  std::vector<TEdit*> Edits;
};

TEST_F(TabOrderTest, FirstFocusFollowsTheTabOrderNotTheCreationOrder) {
  EXPECT_EQ(Screen->ActiveControl(), Edits[1]);
}

// From B, Tab skips C and reaches D, then A, wraps to B, and reaches D again.
TEST_F(TabOrderTest, TabGoesForwardSkippingNonTabStopsAndWraps) { EXPECT_EQ(Walk(Qt::Key_Tab, 4), "DABD"); }

// From B, the first in tab order, going back wraps to A, then D, skips C to B, and wraps to A
// again.
TEST_F(TabOrderTest, ShiftTabGoesBackward) { EXPECT_EQ(Walk(Qt::Key_Backtab, 4), "ADBA"); }

TEST_F(TabOrderTest, TabSkipsDisabledControls) {
  Edits[3]->SetEnabled(false);
  // C is no tab stop and D is disabled, so B goes straight to A and then wraps to B.
  EXPECT_EQ(Walk(Qt::Key_Tab, 2), "AB");
}

TEST_F(TabOrderTest, EnteringByKeyboardSelectsAllUnlessAutoSelectIsOff) {
  Walk(Qt::Key_Tab, 1);
  EXPECT_EQ(Edits[3]->SelLength(), 5);
  // Must be switched off before the next Tab, because the selection is made on entry.
  Edits[0]->SetAutoSelect(false);
  Walk(Qt::Key_Tab, 1);
  ASSERT_EQ(Screen->ActiveControl(), Edits[0]);
  EXPECT_EQ(Edits[0]->SelLength(), 0);
}

}  // namespace
