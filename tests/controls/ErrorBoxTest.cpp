// The error box: the full-stop rule, its icon, button, caption and
// modality, the mouse capture it cancels and the focus it gives back.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestForms.h"

namespace {

// Sends exceptions through Application->HandleException and checks the message box that comes of
// it. RaiseAndHandle makes the call inside the catch block because the exception is not passed
// along: it can be found only while it is the current one. Each test sets up a TMessageBoxWatcher
// before the error is raised and reads what the box showed once the call has returned. The form
// tests first build and show the main form, then compare mouse capture, clicks and focus around
// the box.
void RaiseAndHandle(const AnsiString& message) {
  try {
    throw EDatabaseError(message);
  } catch (...) {
    Application->HandleException(nullptr);
  }
}

struct FullStopCase {
  const char* Name;
  AnsiString Message;
  AnsiString Shown;
};

void PrintTo(const FullStopCase& c, std::ostream* os) { *os << c.Name; }

class ErrorBoxFullStopTest : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorBoxFullStopTest, AddsAFullStopOnlyAfterACharacterAboveIt) {
  TMessageBoxWatcher watcher;
  RaiseAndHandle(GetParam().Message);
  // A fatal check, since the next line indexes the list and must not run when no box was recorded.
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_EQ(watcher.Boxes()[0].Text, GetParam().Shown);
}

// The full stop is 0x2E. The "d" of "found" (0x64) and "2" (0x32) lie above it and get one; ")"
// (0x29), "!" (0x21), the quotation mark (0x22), space (0x20) and comma (0x2C) lie below and get
// none. The byte 0xA4 counts as above, so it must not be compared as a negative char.
INSTANTIATE_TEST_SUITE_P(
    Endings, ErrorBoxFullStopTest,
    ::testing::Values(FullStopCase{"Letter", "Field 'X' not found", "Field 'X' not found."},
                      FullStopCase{"Digit", "Error 42", "Error 42."},
                      // U+4E2D in code page 950: 0xA4 0xA4.
                      FullStopCase{"DoubleByteCharacter", "\xA4\xA4", "\xA4\xA4."},
                      FullStopCase{"FullStop", "Already ends.", "Already ends."},
                      FullStopCase{"ClosingParenthesis", "Bad value (x)", "Bad value (x)"},
                      FullStopCase{"ExclamationMark", "Stop!", "Stop!"},
                      FullStopCase{"QuotationMark", "Cannot open file \"a\"", "Cannot open file \"a\""},
                      FullStopCase{"Space", "Trailing ", "Trailing "},
                      FullStopCase{"Comma", "a,", "a,"},
                      FullStopCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ErrorBoxTest, IsAnApplicationModalStopBoxWithOneOkButtonUnderTheTitle) {
  TMessageBoxWatcher watcher;
  RaiseAndHandle("Broken");
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  const TShownBox& box = watcher.Boxes()[0];
  EXPECT_EQ(box.Icon, QMessageBox::Critical);
  EXPECT_EQ(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(box.Modality, Qt::ApplicationModal);
  EXPECT_EQ(box.Title, Application->Title());
  EXPECT_EQ(box.Title, "controls_tests") << "the title comes from the executable's name";
}

TEST(ErrorBoxTest, ShowsErrorsOfOtherKindsByTheirText) {
  TMessageBoxWatcher watcher;
  try {
    throw std::runtime_error("plain failure");
  } catch (...) {
    Application->HandleException(nullptr);
  }
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_EQ(watcher.Boxes()[0].Text, "plain failure.");
}

TEST(ErrorBoxTest, MemoryRunningOutAnywhereReadsAsOutOfMemory) {
  TMessageBoxWatcher watcher;
  try {
    throw std::bad_alloc();
  } catch (...) {
    Application->HandleException(nullptr);
  }
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_EQ(watcher.Boxes()[0].Text, "Out of memory.");
}

using ErrorBoxOnFormTest = MainFormTest;

TEST_F(ErrorBoxOnFormTest, CancelsTheMouseCaptureFirst) {
  CreateMainForm();
  Show();
  Form->Grid1->SetMouseCapture(true);
  TMessageBoxWatcher watcher;
  // Starts as true so that the check below also fails if WhileOpen is never called.
  bool heldWhileOpen = true;
  watcher.WhileOpen = [&] { heldWhileOpen = CaptureControl() != nullptr; };
  RaiseAndHandle("x");
  // "Enter;" dates from showing the form, which focused the grid; "CancelMode;" is what the error
  // added.
  EXPECT_EQ(Form->Grid1->Trace, "Enter;CancelMode;");
  EXPECT_FALSE(heldWhileOpen);
  EXPECT_EQ(CaptureControl(), nullptr);
}

TEST_F(ErrorBoxOnFormTest, APressItCancelledEndsInNoClick) {
  CreateMainForm();
  Show();
  int clicks = 0;
  Form->Grid1->SetOnClick([&](TObject*) { ++clicks; });
  QWidget* grid = InputWidgetOf(Form->Grid1);
  QTest::mousePress(grid, Qt::LeftButton, {}, QPoint(20, 20));
  TMessageBoxWatcher watcher;
  RaiseAndHandle("x");
  // The press before the box has lost its capture, so this release has no press to complete and
  // the count stays 0.
  QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(clicks, 1) << "the next press and release is a click again";
}

TEST_F(ErrorBoxOnFormTest, GivesTheFocusBackToTheControlThatHadIt) {
  CreateMainForm();
  Show();
  Form->SetActiveControl(Form->Edit1);
  ProcessEvents();
  ASSERT_TRUE(Form->Edit1->Focused());
  // Drops the "Enter;" written when the edit took the focus, so that anything found later comes
  // from the box closing.
  Form->Edit1->Trace.clear();
  TMessageBoxWatcher watcher;
  RaiseAndHandle("x");
  ProcessEvents();
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_TRUE(Form->Edit1->Focused());
  EXPECT_EQ(Screen->ActiveControl(), Form->Edit1);
  EXPECT_EQ(Form->Edit1->Trace, "") << "coming back is no new entry: no CM_EXIT / CM_ENTER";
}

}  // namespace
