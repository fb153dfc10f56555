// The edit: CM_CHANGED then OnChange on every real change, however made;
// nothing on an equal write; text through code page 950 both ways;
// AutoSize from the font.
#include <QClipboard>
#include <QImage>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestForms.h"
#include "widgetset/qt/QtText.h"

namespace {

class EditTest : public MainFormTest {
 protected:
  void SetUp() override {
    CreateMainForm();
    Show();
    Edit = Form->Edit1;
    // The handler writes to the same Trace as the edit's CM_CHANGED, so one string shows both the
    // number and the order of notifications.
    Edit->SetOnChange([this](TObject*) { Edit->Trace += "OnChange(" + Edit->Text() + ");"; });
    Form->SetActiveControl(Edit);
    // Tests act on the native line edit as a user would and compare it with what the control
    // holds.
    Line = dynamic_cast<QLineEdit*>(Edit->Native());
    ASSERT_NE(Line, nullptr);
    // Comes last, so that nothing recorded during creation and focusing gets into a test's trace.
    Edit->Trace.clear();
  }
  TTraceEdit* Edit = nullptr;
  QLineEdit* Line = nullptr;
};

TEST_F(EditTest, WrittenTextPerformsCmChangedBeforeOnChange) {
  Edit->SetText("abc");
  EXPECT_EQ(Edit->Trace, "CM_CHANGED(abc);OnChange(abc);");
  EXPECT_EQ(Line->text(), QString("abc"));
}

TEST_F(EditTest, WritingTheSameTextChangesAndNotifiesNothing) {
  Edit->SetText("abc");
  // The cursor serves as a marker: setText on a QLineEdit moves it to the end, so a needless
  // second write would change the 1 to 3.
  Line->setCursorPosition(1);
  Edit->Trace.clear();
  Edit->SetText("abc");
  EXPECT_EQ(Edit->Trace, "");
  EXPECT_EQ(Line->cursorPosition(), 1) << "the native was not written again";
}

TEST_F(EditTest, CaptionWritesTakeTheSamePath) {
  // An edit's caption and text are one value, so this must notify just as SetText does.
  Edit->SetCaption("via caption");
  EXPECT_EQ(Edit->Trace, "CM_CHANGED(via caption);OnChange(via caption);");
  EXPECT_EQ(Edit->Text(), "via caption");
}

// One change made through the native, starting from "ab" with the cursor at the end. Expected is
// in code page 950 bytes, not UTF-8.
struct UserEdit {
  const char* Name;
  std::function<void(QLineEdit&)> Do;
  AnsiString Expected;
};

// The test framework finds this by the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const UserEdit& e, std::ostream* os) { *os << e.Name; }

class EditByHandTest : public EditTest, public ::testing::WithParamInterface<UserEdit> {};

TEST_P(EditByHandTest, EachChangeByHandNotifiesOnceInOrder) {
  Edit->SetText("ab");
  Line->setCursorPosition(2);
  // Drops the notifications of the SetText above, so that only the change by hand is counted.
  Edit->Trace.clear();
  GetParam().Do(*Line);
  EXPECT_EQ(Edit->Text(), GetParam().Expected);
  EXPECT_EQ(Line->text(), ToQString(GetParam().Expected)) << "the native shows the text the edit holds";
  // The whole trace is compared, so a second notification fails too, such as one caused by writing
  // the converted text back to the native.
  EXPECT_EQ(Edit->Trace, "CM_CHANGED(" + GetParam().Expected + ");OnChange(" + GetParam().Expected + ");");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EditByHandTest,
    ::testing::Values(
        UserEdit{"Typed", [](QLineEdit& l) { QTest::keyClick(&l, Qt::Key_C); }, "abc"},
        UserEdit{"Deleted", [](QLineEdit& l) { QTest::keyClick(&l, Qt::Key_Backspace); }, "a"},
        UserEdit{"Pasted",
                 [](QLineEdit& l) {
                   QGuiApplication::clipboard()->setText("xy");
                   QTest::keyClick(&l, Qt::Key_V, Qt::ControlModifier);
                 },
                 "abxy"},
        UserEdit{"ChineseFromAnInputMethod",
                 [](QLineEdit& l) {
                   // An input method delivers its text in one event without key presses, a
                   // different way in from typing.
                   QInputMethodEvent commit;
                   commit.setCommitString(QString::fromUtf8("\xE4\xB8\xAD"));  // U+4E2D
                   QCoreApplication::sendEvent(&l, &commit);
                 },
                 "ab\xA4\xA4"},
        // Code page 950 has no e with an acute accent and no emoji: they
        // become what the code page makes of them, in the edit and on screen.
        UserEdit{"OutsideTheCodePage", [](QLineEdit& l) {
                   // The key code carries no character, so the text argument alone decides what is
                   // typed.
                   QTest::sendKeyEvent(QTest::Click, &l, Qt::Key_unknown, QString::fromUtf8("\xC3\xA9"), {});
                 },
                 "ab?"},
        UserEdit{"OutsideTheCodePageFromAnInputMethod",
                 [](QLineEdit& l) {
                   QInputMethodEvent commit;
                   // Two characters in one commit: the first has to be replaced and the second
                   // kept, still with a single notification.
                   commit.setCommitString(QString::fromUtf8("\xF0\x9F\x98\x80x"));  // U+1F600, then x
                   QCoreApplication::sendEvent(&l, &commit);
                 },
                 "ab?x"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditTest, CodePage950TextReachesTheNativeAsUnicode) {
  Edit->SetText("\xA4\xA4\xA4\xE5");  // U+4E2D U+6587
  EXPECT_EQ(Line->text(), QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"));
}

TEST_F(EditTest, SelectAllSelectsTheWholeTextInBytes) {
  Edit->SetText("x\xA4\xA4y");
  Edit->SetSelStart(0);
  Edit->SelectAll();
  EXPECT_EQ(Edit->SelStart(), 0);
  // One byte for x, two for the Chinese character and one for y make 4, while the native counts
  // three characters.
  EXPECT_EQ(Edit->SelLength(), 4);
  EXPECT_EQ(Line->selectedText(), QString::fromUtf8("x\xE4\xB8\xADy"));
}

TEST_F(EditTest, UpperCaseEditTurnsTypedAndWrittenTextToUpperCase) {
  // The text already present is converted at once, before anything is typed.
  Edit->SetCharCase(ecUpperCase);
  EXPECT_EQ(Edit->Text(), "EDIT1");
  QTest::keyClick(Line, Qt::Key_Z);
  EXPECT_EQ(Edit->Text(), "EDIT1Z");
  // The native must show the converted letter too, not the one typed.
  EXPECT_EQ(Line->text(), QString("EDIT1Z"));
}

TEST_F(EditTest, ReadOnlyRefusesTyping) {
  Edit->SetReadOnly(true);
  QTest::keyClick(Line, Qt::Key_C);
  EXPECT_EQ(Edit->Text(), "Edit1");
  EXPECT_EQ(Edit->Trace, "");
}

TEST_F(EditTest, TheNativeFollowsTheSettings) {
  EXPECT_EQ(Line->palette().color(QPalette::Base), QColor(240, 240, 240)) << "the stored clBtnFace";
  EXPECT_TRUE(Line->hasFrame());
  // The limit counts bytes. "Edit1" takes 5 of the 7, so only two of the three letters typed below
  // fit.
  Edit->SetMaxLength(7);
  Edit->SetPasswordChar('*');
  Edit->SetBorderStyle(bsNone);
  // Moves the cursor to the end without selecting, so that typing appends and replaces nothing.
  Line->end(false);
  QTest::keyClicks(Line, "abc");
  EXPECT_EQ(Edit->Text(), "Edit1ab") << "typing stops at MaxLength";
  Edit->SetText("x");
  Line->end(false);
  // A commit is taken whole or not at all: after "x", four characters would need 1 + 8 = 9 bytes
  // and are refused, while three need 1 + 6 = 7 and just fit.
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD"));
  QCoreApplication::sendEvent(Line, &commit);
  EXPECT_EQ(Edit->Text(), "x") << "four double-byte characters are 8 bytes, more than 7";
  commit.setCommitString(QString::fromUtf8("\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD"));
  QCoreApplication::sendEvent(Line, &commit);
  EXPECT_EQ(Edit->Text(), "x\xA4\xA4\xA4\xA4\xA4\xA4");
  EXPECT_EQ(Edit->Text().size(), 7u);
  EXPECT_EQ(Line->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(Line->hasFrame());
  // A null character means no masking, so the echo returns to normal.
  Edit->SetPasswordChar('\0');
  EXPECT_EQ(Line->echoMode(), QLineEdit::Normal);
}

TEST_F(EditTest, AutoSizeTakesItsHeightFromTheFont) {
  EXPECT_EQ(Edit->Height(), 21) << "the stored 8-point font and the single border";
  Edit->SetBorderStyle(bsNone);
  // Setting a height the font would not give shows that AutoSize has no say without a border.
  Edit->SetHeight(30);
  EXPECT_EQ(Edit->Height(), 30) << "without a border the height is free";
  Edit->SetBorderStyle(bsSingle);
  Edit->Font()->SetHeight(-20);
  const int line = WidgetSet().FontMetrics({"MS Sans Serif", -20}).Height;
  // The height is the font's line plus 8. By the same sum the stored font's 21 comes from a line
  // of 13, which the larger font has to exceed.
  EXPECT_EQ(Edit->Height(), line + 8);
  EXPECT_GT(line, 13);
}

TEST(EditDefaultsTest, PublishesTheEditDefaults) {
  // No form description is read into this edit, so the values are those its constructor sets.
  TEdit edit(nullptr);
  EXPECT_TRUE(edit.AutoSelect());
  EXPECT_TRUE(edit.AutoSize());
  EXPECT_EQ(edit.BorderStyle(), bsSingle);
  EXPECT_EQ(edit.CharCase(), ecNormal);
  EXPECT_EQ(edit.Color(), clWindow);
  EXPECT_TRUE(edit.Ctl3D());
  EXPECT_EQ(edit.DragCursor(), crDrag);
  EXPECT_EQ(edit.DragMode(), dmManual);
  EXPECT_TRUE(edit.Enabled());
  EXPECT_TRUE(edit.HideSelection());
  EXPECT_EQ(edit.ImeMode(), imDontCare);
  EXPECT_EQ(edit.MaxLength(), 0);
  EXPECT_FALSE(edit.OEMConvert());
  EXPECT_FALSE(edit.ParentColor());
  EXPECT_TRUE(edit.ParentCtl3D());
  EXPECT_TRUE(edit.ParentFont());
  EXPECT_TRUE(edit.ParentShowHint());
  EXPECT_EQ(edit.PasswordChar(), '\0');
  EXPECT_FALSE(edit.ReadOnly());
  EXPECT_TRUE(edit.TabStop());
  EXPECT_TRUE(edit.Visible());
}

TEST(EditNameTest, AnEditNamedByCodeShowsItsName) {
  TEdit edit(nullptr);
  edit.SetName("Edit7");
  EXPECT_EQ(edit.Text(), "Edit7");
  edit.SetText("typed");
  // By now the text differs from the name, so a new name must not replace it. Above, the name
  // filled a text that had not been set.
  edit.SetName("Edit8");
  EXPECT_EQ(edit.Text(), "typed") << "a text of its own stays";
}

}  // namespace

namespace {

// Pixels of the edit drawn in the selection's colour, as the line edit
// draws it in an active window.
int SelectionPixels(QLineEdit& line) {
  // The colour is that of the active group, so the count means something only while the window is
  // active.
  const QRgb highlight = QPalette().color(QPalette::Active, QPalette::Highlight).rgb();
  const QImage image = line.grab().toImage().convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) | 0xFF000000) == (highlight | 0xFF000000);
  return count;
}

// A selected whole text, drawn or not, with the focus in the edit or in
// the grid beside it; the window stays the active one throughout.
struct SelectionDrawing {
  const char* Name;
  bool HideSelection;
  bool FocusInEdit;
  // True if the selection is not hidden or the edit has the focus, so only a hidden selection
  // without the focus is not drawn.
  bool Drawn;
};

void PrintTo(const SelectionDrawing& d, std::ostream* os) { *os << d.Name; }

class SelectionDrawingTest : public EditTest, public ::testing::WithParamInterface<SelectionDrawing> {};

TEST_P(SelectionDrawingTest, TheSelectionIsDrawnWithTheFocusOrWhenNotHidden) {
  const SelectionDrawing& d = GetParam();
  Edit->SetHideSelection(d.HideSelection);
  Edit->SetText("selected");
  Edit->SelectAll();
  // SetUp already made the edit the active control, so only the other case has to move the focus.
  if (!d.FocusInEdit) Form->SetActiveControl(Form->Grid1);
  ProcessEvents();
  ASSERT_EQ(Line->hasFocus(), d.FocusInEdit);
  // An inactive window would use another palette group, and the pixel count would then say nothing
  // about HideSelection.
  ASSERT_TRUE(Line->isActiveWindow());
  if (d.Drawn) EXPECT_GT(SelectionPixels(*Line), 100);
  else EXPECT_EQ(SelectionPixels(*Line), 0);
  EXPECT_EQ(Edit->SelStart(), 0) << "the selection is kept either way";
  // Eight single-byte letters, so bytes and characters agree here.
  EXPECT_EQ(Edit->SelLength(), 8);
}

INSTANTIATE_TEST_SUITE_P(
    States, SelectionDrawingTest,
    ::testing::Values(SelectionDrawing{"HiddenWithTheFocusElsewhere", true, false, false},
                      SelectionDrawing{"HiddenButFocused", true, true, true},
                      SelectionDrawing{"ShownWithTheFocusElsewhere", false, false, true},
                      SelectionDrawing{"ShownAndFocused", false, true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditTest, TheHiddenSelectionIsDrawnAgainWhenTheFocusComesBack) {
  Edit->SetText("selected");
  Edit->SelectAll();
  Form->SetActiveControl(Form->Grid1);
  ProcessEvents();
  // The selection must have vanished first, or finding it drawn below would prove nothing about
  // the focus coming back.
  ASSERT_EQ(SelectionPixels(*Line), 0);
  Form->SetActiveControl(Edit);
  ProcessEvents();
  ASSERT_TRUE(Line->hasFocus());
  EXPECT_GT(SelectionPixels(*Line), 100);
  // The native still holds the selection itself; only its drawing was held back.
  EXPECT_EQ(Line->selectedText(), "selected");
}

TEST_F(EditTest, TheSelectionStaysWhenTheFocusLeaves) {
  Edit->SetText("abc");
  Edit->SelectAll();
  Form->SetActiveControl(Form->Grid1);
  ProcessEvents();
  ASSERT_FALSE(Line->hasFocus());
  // Both sides are checked, the native's selected text and the control's length, since either
  // could be cleared when the focus moves to the grid.
  EXPECT_EQ(Line->selectedText(), "abc");
  EXPECT_EQ(Edit->SelLength(), 3);
}

}  // namespace
