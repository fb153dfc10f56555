// Painted controls: drawing through the canvas with clipping, raw mouse,
// wheel and key input with shift states, and scroll bars reporting what the
// user does to them.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestForms.h"
#include "widgetset/qt/QtText.h"

namespace {

// Records what reaches it; paints a red block and clipped text.
class TProbe : public TCustomControl {
 public:
  // Being a tab stop lets the form give the probe the focus when it moves through its controls.
  explicit TProbe(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
  std::string Trace;
  // Counts down by one per failing paint, so a value of 1 spoils exactly the next paint and the
  // one after it draws normally.
  int FailingPaints = 0;  // paints that throw before drawing anything
  int Painting = 0;        // paints the widget set asked for that are under way
  std::vector<TRect> Painted;  // the area of each paint
  std::function<void(TScrollCode, int)> OnScroll;
  using TCustomControl::SetBorder;
  using TCustomControl::SetScrollBar;

 protected:
  void NativePaint(TNativeCanvas& canvas) override {
    // Noted before the drawing starts, so a paint that fails is listed as well.
    Painted.push_back(canvas.ClipRect());
    ++Painting;
    TCustomControl::NativePaint(canvas);
    // Reached only if the base call returns normally. An exception that escaped from it would
    // leave the count above zero, which the error test would see while the box is open.
    --Painting;
  }
  void Paint() override {
    if (FailingPaints > 0) {
      --FailingPaints;
      throw Exception("paint failed");
    }
    TCanvas& c = *Canvas();
    c.Brush.Color = clWhite;
    c.FillRect(ClientRect());
    c.Brush.Color = clRed;
    c.FillRect(Rect(0, 0, 10, 10));
    c.Font().SetColor(clBlack);
    c.Font().SetHeight(-20);
    // Without a clear brush, the text would fill its background as well. Ten wide letters at
    // height 20 need far more than the 30 pixels of the rectangle, so missing clipping would show
    // at once.
    c.Brush.Style = bsClear;
    c.TextRect(Rect(0, 20, 30, 60), 0, 20, "WWWWWWWWWW");
    c.Pen.Color = clBlue;
    c.MoveTo(0, 70);
    c.LineTo(50, 70);
  }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    // Recorded before the base call, because that runs the OnMouseDown handler, which may throw.
    Trace += Format("Down(%s,%s,%s,%s);", {Button(button), Shift(shift), std::to_string(x), std::to_string(y)});
    TCustomControl::MouseDown(button, shift, x, y);
  }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    Trace += Format("Up(%s,%s,%s,%s);", {Button(button), Shift(shift), std::to_string(x), std::to_string(y)});
    TCustomControl::MouseUp(button, shift, x, y);
  }
  void MouseMove(TShiftState shift, int x, int y) override {
    // Moves without the left button are left out, so stray hovering cannot change a trace.
    if (shift & ssLeft) Trace += Format("Drag(%s,%s);", {std::to_string(x), std::to_string(y)});
  }
  bool MouseWheel(TShiftState shift, int delta, int, int) override {
    Trace += Format("Wheel(%s,%s);", {Shift(shift), std::to_string(delta)});
    return true;
  }
  void KeyDown(uint16_t& key, TShiftState shift) override {
    Trace += Format("Key(%s,%s);", {std::to_string(key), Shift(shift)});
  }
  void KeyPress(char& key) override {
    // Goes through unsigned char so that bytes from 0x80 up do not turn negative and pass for
    // control codes. Codes below 0x20 are written as numbers, Enter as "#13".
    const auto code = static_cast<unsigned char>(key);
    Trace += Format("Char(%s);", {code < 0x20 ? "#" + std::to_string(code) : AnsiString(1, key)});
  }
  void Scroll(TScrollBarKind kind, TScrollCode code, int position) override {
    // Indexed by the value of TScrollCode, so the order here must stay that of the enumeration.
    static const char* const Codes[] = {"LineUp", "LineDown", "PageUp", "PageDown",
                                        "Position", "Track", "Top", "Bottom"};
    Trace += Format("Scroll(%s,%s,%s);", {kind == TScrollBarKind::sbVertical ? "V" : "H",
                                          Codes[static_cast<int>(code)], std::to_string(position)});
    // Called after the trace entry is written; a handler may move the bar by calling SetScrollBar
    // from here.
    if (OnScroll) OnScroll(code, position);
  }

 private:
  static AnsiString Button(TMouseButton b) {
    return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M";
  }
  static AnsiString Shift(TShiftState s) {
    AnsiString text;
    // The order of the pairs is the order in the traces: Left with Double always reads
    // "Left+Double". No flags at all give an empty string, as in "Up(L,,1,2);".
    for (auto [flag, name] : {std::pair{ssShift, "Shift"}, {ssAlt, "Alt"}, {ssCtrl, "Ctrl"}, {ssLeft, "Left"},
                              {ssRight, "Right"}, {ssMiddle, "Middle"}, {ssDouble, "Double"}})
      if (s & flag) text += text.empty() ? name : AnsiString("+") + name;
    return text;
  }
};

class PaintedControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(Form);
    Probe = new TProbe(Form);
    Probe->SetParent(Form);
    // With neither border nor scroll bar, the client area is the full 200 by 150, which the
    // repaint test relies on.
    Probe->SetBounds(10, 10, 200, 150);
    Form->Show();
    ProcessEvents();
    Area = dynamic_cast<QAbstractScrollArea*>(Probe->Native());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use Area
    // without checking it.
    ASSERT_NE(Area, nullptr);
  }
  void TearDown() override {
    Application->DestroyForms();
    ProcessEvents();
  }
  TForm* Form = nullptr;
  TProbe* Probe = nullptr;
  QAbstractScrollArea* Area = nullptr;
};

TEST_F(PaintedControlTest, DrawsThroughTheCanvasAndClipsText) {
  const QImage image = Area->viewport()->grab().toImage();
  EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(15, 5), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(25, 70), QColor(0, 0, 255)) << "the pen's line";
  // LineTo leaves out its end point: the line from 0 to 50 colours pixels 0 to 49.
  EXPECT_EQ(image.pixelColor(50, 70), QColor(255, 255, 255)) << "the line stops short of its end";
  int inked = 0;
  int outside = 0;
  // Looks at the rows of the text rectangle but far past its right edge at 30. Pixels darker than
  // half lightness count as ink, so the faint rims of smoothed letters do not matter.
  for (int y = 20; y < 60; ++y)
    for (int x = 0; x < 120; ++x)
      if (image.pixelColor(x, y).lightness() < 128) ++(x < 30 ? inked : outside);
  EXPECT_GT(inked, 0) << "text inside the rectangle";
  EXPECT_EQ(outside, 0) << "nothing beyond it";
}

TEST_F(PaintedControlTest, RepaintsOnlyTheRectangleAskedFor) {
  struct TRow {
    const char* Name;
    std::function<void()> Ask;
    std::vector<TRect> Painted;
  };
  // Each row pairs a request with the areas painted for it. The second is cut to the control, from
  // (300, 300) back to (200, 150); the third has no width and must cause no paint at all, not a
  // paint with an empty area.
  const TRow rows[] = {
      {"a rectangle inside", [&] { Probe->InvalidateRect(Rect(20, 30, 80, 50)); }, {Rect(20, 30, 80, 50)}},
      {"one reaching outside", [&] { Probe->InvalidateRect(Rect(150, 100, 300, 300)); }, {Rect(150, 100, 200, 150)}},
      {"an empty one", [&] { Probe->InvalidateRect(Rect(40, 40, 40, 90)); }, {}},
      {"the whole control", [&] { Probe->Invalidate(); }, {Rect(0, 0, 200, 150)}},
  };
  for (const TRow& row : rows) {
    // Forgets the paints of showing the form and of the row before.
    Probe->Painted.clear();
    row.Ask();
    ProcessEvents();
    EXPECT_EQ(Probe->Painted, row.Painted) << row.Name;
  }
}

TEST_F(PaintedControlTest, MeasuresTextThroughCodePage950) {
  TCanvas& c = *Probe->Canvas();
  c.Font().SetHeight(-20);
  // Built from the canvas's own font description, so both sides measure with the same font and can
  // differ only in how the bytes are decoded.
  const QFontMetrics metrics(ToQFont(FontDescOf(c.Font())));
  EXPECT_EQ(c.TextWidth("\xA4\xA4\xA4\xE5"), metrics.horizontalAdvance(QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87")));
  // Guards against a byte-by-byte reading, which would measure four Latin-1 characters instead of
  // two Chinese ones.
  EXPECT_NE(c.TextWidth("\xA4\xA4\xA4\xE5"), metrics.horizontalAdvance(QString::fromLatin1("\xA4\xA4\xA4\xE5")));
}

TEST_F(PaintedControlTest, AnErrorWhilePaintingReachesTheErrorBoxAndPaintingGoesOn) {
  TMessageBoxWatcher watcher;
  // Starts as true so that the check also fails if no box opens.
  bool paintingWhileOpen = true;
  watcher.WhileOpen = [&] { paintingWhileOpen = Probe->Painting > 0; };
  Probe->FailingPaints = 1;
  Probe->Invalidate();
  ProcessEvents();
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_FALSE(paintingWhileOpen) << "the box's modal loop runs after the paint, not inside it";
  EXPECT_EQ(watcher.Boxes()[0].Text, "paint failed.");
  // FailingPaints is back at 0, so this paint succeeds: the red block appears and the number of
  // boxes stays at 1.
  Probe->Invalidate();
  ProcessEvents();
  EXPECT_EQ(Area->viewport()->grab().toImage().pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(watcher.Boxes().size(), 1u);
}

TEST_F(PaintedControlTest, ReportsButtonsAndShiftStates) {
  QTest::mouseClick(Area->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
  QTest::mouseClick(Area->viewport(), Qt::RightButton, Qt::ControlModifier, QPoint(7, 8));
  // A double click as the window system delivers it.
  QTest::mousePress(Area->viewport(), Qt::LeftButton, {}, QPoint(1, 2));
  QTest::mouseRelease(Area->viewport(), Qt::LeftButton, {}, QPoint(1, 2));
  // The double-click event takes the place of the second press, so it arrives as a Down with
  // Double added; the release after it is an ordinary one.
  QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(1, 2), Area->viewport()->mapToGlobal(QPointF(1, 2)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Area->viewport(), &second);
  QTest::mouseRelease(Area->viewport(), Qt::LeftButton, {}, QPoint(1, 2));
  // On a press the shift state already includes the button going down; on its release it no longer
  // does. So the left click with Shift gives "Shift+Left" and then just "Shift".
  EXPECT_EQ(Probe->Trace,
            "Down(L,Shift+Left,5,6);Up(L,Shift,5,6);"
            "Down(R,Ctrl+Right,7,8);Up(R,Ctrl,7,8);"
            "Down(L,Left,1,2);Up(L,,1,2);Down(L,Left+Double,1,2);Up(L,,1,2);");
}

// Through the window system, as a user's hand delivers them: once a button
// went down on the control, every move and the release come to it, also
// from outside it, until the release ends the capture.
TEST_F(PaintedControlTest, HoldsTheMouseWhileAButtonIsDown) {
  // The events go to the window rather than to the viewport, so Qt itself has to find the
  // receiver, and only a held mouse brings points outside the control to the probe.
  QWindow* window = dynamic_cast<QWidget*>(Form->Native())->windowHandle();
  // Window coordinates of the viewport's corner. The trace stays relative to the viewport, so (-5,
  // 170) arrives as it is, negative and beyond the height of 150.
  const QPoint origin = Area->viewport()->mapTo(Area->window(), QPoint(0, 0));
  QTest::mousePress(window, Qt::LeftButton, {}, origin + QPoint(20, 20));
  EXPECT_TRUE(Probe->MouseCapture());
  QTest::mouseMove(window, origin + QPoint(250, 5));
  QTest::mouseMove(window, origin + QPoint(-5, 170));
  QTest::mouseRelease(window, Qt::LeftButton, {}, origin + QPoint(-5, 170));
  EXPECT_EQ(Probe->Trace, "Down(L,Left,20,20);Drag(250,5);Drag(-5,170);Up(L,,-5,170);");
  EXPECT_FALSE(Probe->MouseCapture());
}

TEST_F(PaintedControlTest, AnErrorDuringAPressLeavesTheMouseFreeForTheNextClick) {
  QWindow* window = dynamic_cast<QWidget*>(Form->Native())->windowHandle();
  const QPoint at = Area->viewport()->mapTo(Area->window(), QPoint(20, 20));
  TMessageBoxWatcher watcher;
  int presses = 0;
  Probe->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) {
    // Only the first press throws; the count is raised before that, so the second one passes.
    if (++presses == 1) throw Exception("press failed");
  });
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  // The release after the failed press must raise no error of its own, hence exactly one box
  // below.
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_FALSE(Probe->MouseCapture());
  Probe->Trace.clear();
  QTest::mouseClick(window, Qt::LeftButton, {}, at);
  EXPECT_EQ(Probe->Trace, "Down(L,Left,20,20);Up(L,,20,20);");
  EXPECT_EQ(presses, 2);
}

TEST_F(PaintedControlTest, TakesTheWheelAndEveryKeyItHasTheFocusFor) {
  Probe->SetFocus();
  ProcessEvents();
  // The focus belongs to the scroll area, not its viewport, so keys are sent to Area while mouse
  // and wheel events go to the viewport.
  ASSERT_EQ(QApplication::focusWidget(), Area);
  // QTest presses the modifier key as well, so the trace has 17 for Ctrl before 36 for Home.
  QTest::keyClick(Area, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(Area, Qt::Key_Tab);
  QTest::keyClick(Area, Qt::Key_A);
  QTest::keyClick(Area, Qt::Key_Return);
  QTest::keyClick(Area, Qt::Key_Escape);
  QTest::keyClick(Area, Qt::Key_Backspace);
  // The empty point is the pixel delta; the angle delta of 120 is one wheel notch and is the value
  // the probe records.
  QWheelEvent wheel(QPointF(5, 5), Area->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Area->viewport(), &wheel);
  EXPECT_EQ(Probe->Trace,
            "Key(17,Ctrl);Key(36,Ctrl);Key(65,);Char(a);Key(13,);Char(#13);Key(27,);Char(#27);Key(8,);Char(#8);"
            "Wheel(Shift,120);")
      << "Tab does not reach a control that leaves it to the form; Enter, Escape and Backspace type characters";
}

TEST(PaintedClientAreaTest, IsKnownBeforeTheWindowShowsAndMatchesTheViewportAfter) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  auto* probe = new TProbe(form);
  probe->SetParent(form);
  probe->SetBounds(0, 0, 300, 200);
  probe->SetBorder(TNativeBorder::Sunken);
  probe->SetScrollBar(TScrollBarKind::sbVertical, true, 0, 10, 1, 0);
  // Read while the window is still hidden, then compared with the real viewport after Show. The
  // sunken border takes 2 pixels on each side, so the height is 200 - 4 = 196; the vertical bar
  // takes from the width only.
  const TRect before = probe->ClientRect();
  EXPECT_LT(before.Width(), 300 - 4) << "narrowed by the scroll bar";
  EXPECT_EQ(before.Height(), 200 - 4);
  form->Show();
  ProcessEvents();
  const QWidget* viewport = dynamic_cast<QAbstractScrollArea*>(probe->Native())->viewport();
  EXPECT_EQ(before, Rect(0, 0, viewport->width(), viewport->height()));
  Application->DestroyForms();
  ProcessEvents();
}

TEST_F(PaintedControlTest, TheMousePointerFollowsTheCursorProperty) {
  // Qt sets this attribute once a widget has a cursor of its own. crDefault has to clear it again,
  // not set an arrow, so that the parent's cursor applies.
  EXPECT_FALSE(Area->testAttribute(Qt::WA_SetCursor));
  Probe->SetCursor(crHSplit);
  EXPECT_EQ(Area->cursor().shape(), Qt::SplitHCursor);
  Probe->SetCursor(crDefault);
  EXPECT_FALSE(Area->testAttribute(Qt::WA_SetCursor));
}

TEST_F(PaintedControlTest, ScrollBarsShowTheirRangeAndReportUse) {
  const int fullWidth = Probe->ClientWidth();
  // The numbers are minimum, maximum, page and position. The last position the bar can take is 100
  // - 10 + 1 = 91, where the thumb covers 91 to 100.
  Probe->SetScrollBar(TScrollBarKind::sbVertical, true, 1, 100, 10, 5);
  ProcessEvents();
  QScrollBar* bar = Area->verticalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->maximum(), 91) << "the thumb covers a page at the end of the range";
  EXPECT_EQ(bar->value(), 5);
  EXPECT_LT(Probe->ClientWidth(), fullWidth) << "a shown bar narrows the client area";

  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  // Imitates a drag: each position set while the slider is down is reported as Track, and letting
  // go reports Position.
  bar->setSliderDown(true);
  bar->setSliderPosition(40);
  bar->setSliderDown(false);
  // Line and page steps report the current position 5, not a target, because the control decides
  // how far to go. Only the drag brings a new value.
  EXPECT_EQ(Probe->Trace, "Scroll(V,LineDown,5);Scroll(V,PageUp,5);Scroll(V,Track,40);Scroll(V,Position,40);");
}

// A grid's bar shows the current record: the bar moves only where the
// control puts it, whatever the user did to it.
TEST_F(PaintedControlTest, AScrollBarShowsThePositionTheControlGivesIt) {
  Probe->SetScrollBar(TScrollBarKind::sbVertical, true, 1, 100, 10, 5);
  ProcessEvents();
  QScrollBar* bar = Area->verticalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->value(), 5) << "the control did not move";
  bar->setSliderDown(true);
  bar->setSliderPosition(40);
  EXPECT_EQ(bar->sliderPosition(), 40) << "the thumb follows the drag";
  bar->setSliderDown(false);
  EXPECT_EQ(bar->value(), 5) << "released where the control does not go, the thumb returns";

  Probe->OnScroll = [this](TScrollCode code, int position) {
    // Follows a line step to 6 and a finished drag to where it ended. Other codes, Track among
    // them, give -1, which lies outside the range and leaves the bar as it is.
    const int to = code == TScrollCode::scLineDown ? 6 : code == TScrollCode::scPosition ? position : -1;
    if (to > 0) Probe->SetScrollBar(TScrollBarKind::sbVertical, true, 1, 100, 10, to);
  };
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->value(), 6);
  bar->setSliderDown(true);
  bar->setSliderPosition(40);
  bar->setSliderDown(false);
  EXPECT_EQ(bar->value(), 40);

  // Drops the scroll entries so far, so the trace shows that the wheel brings a Wheel entry and no
  // Scroll beside it.
  Probe->Trace.clear();
  const QPointF over(bar->width() / 2.0, bar->height() / 2.0);
  QWheelEvent wheel(over, bar->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // Sent to the bar itself, not the viewport. A plain QScrollBar would scroll by itself on this;
  // here the value has to stay at 40.
  QCoreApplication::sendEvent(bar, &wheel);
  EXPECT_EQ(Probe->Trace, "Wheel(,-120);") << "the wheel over the bar is the control's";
  EXPECT_EQ(bar->value(), 40);
}

}  // namespace
