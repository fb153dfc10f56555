// A form from its description: OnCreate after everything is built and
// linked, the window at its stored outer bounds, alignment at start and
// after a resize, rescaling at another resolution, the panel's look.
#include <QCoreApplication>
#include <QImage>
#include <QMoveEvent>
#include <QWindow>
#include <QWidget>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestForms.h"

namespace {

// Builds forms from their textual description and compares three views of the result: the
// properties of the form and its controls, the native window's geometry, and pixels grabbed from
// the panel. WindowOf leads from a form to its native window. Tests that influence loading,
// through CreateAction or the pixels per inch, set this up before CreateMainForm, because loading,
// scaling and OnCreate all happen inside that call. Most others call Show before measuring, so
// that the window has its final frame and client area.
QWidget* WindowOf(TCustomForm* form) { return dynamic_cast<QWidget*>(form->Native()); }

using FormLayoutTest = MainFormTest;

TEST_F(FormLayoutTest, OnCreateRunsOnceEverythingIsBuiltAndLinkedBeforeTheWindowShows) {
  std::string seen;
  // Each question adds one word for yes and another for no, so a failing comparison names the step
  // that was out of order.
  TTestMainForm::CreateAction = [&](TTestMainForm& f) {
    seen += f.Grid1 && f.Panel1 && f.Edit1 ? "built;" : "missing;";
    seen += f.Edit1->Parent() == f.Panel1 && f.Grid1->Parent() == &f ? "linked;" : "unlinked;";
    seen += f.HasState(csLoading) || f.Edit1->HasState(csLoading) ? "loading;" : "loaded;";
    seen += f.Visible() || WindowOf(&f)->isVisible() ? "shown;" : "hidden;";
    seen += Application->MainForm() == nullptr ? "not yet main;" : "main;";
  };
  CreateMainForm();
  EXPECT_EQ(seen, "built;linked;loaded;hidden;not yet main;");
  EXPECT_EQ(Application->MainForm(), Form);
  EXPECT_EQ(Form->Name(), "MainForm");
  EXPECT_EQ(Form->Caption(), "MainForm");
}

// A form whose description says Visible shows once OnCreate has run.
class TVisibleForm : public TForm {
 public:
  using TForm::TForm;
  // Starts as true so that a FormCreate that never runs fails the test too.
  bool ShownAtCreate = true;
  void FormCreate(TObject*) { ShownAtCreate = WindowOf(this)->isVisible(); }

 protected:
  std::string_view FormDescription() const override {
    // The handler is given by name, so "FormCreate" here must match the name registered with
    // c.Method below.
    return "object VisibleForm: TVisibleForm\n  Visible = True\n  OnCreate = FormCreate\nend\n";
  }
};

// An object at namespace scope, so the class is registered before main runs and is known by the
// time a test creates the form.
const TRegisterClass<TVisibleForm, TForm> VisibleFormClass("TVisibleForm", [](TClassBuilder<TVisibleForm>& c) {
  c.Method("FormCreate", &TVisibleForm::FormCreate);
});

TEST_F(FormLayoutTest, TheCaptionReachesTheWindowThroughCodePage950) {
  CreateMainForm();
  Form->SetCaption("\xA4\xA4\xA4\xE5");  // U+4E2D U+6587
  EXPECT_EQ(WindowOf(Form)->windowTitle(), QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"));
}

TEST_F(FormLayoutTest, AFormStoredVisibleShowsAfterOnCreate) {
  TVisibleForm* form = nullptr;
  Application->CreateForm(form);
  EXPECT_FALSE(form->ShownAtCreate);
  EXPECT_TRUE(WindowOf(form)->isVisible());
}

TEST_F(FormLayoutTest, TheWindowOpensAtItsStoredOuterBounds) {
  CreateMainForm();
  Show();
  const QRect frame = WindowOf(Form)->frameGeometry();
  EXPECT_EQ(frame, QRect(192, 110, 696, 480));
  EXPECT_EQ(Form->BoundsRect(), Bounds(192, 110, 696, 480));
}

TEST_F(FormLayoutTest, AFrameAddedByTheWindowSystemLaterKeepsTheStoredOuterBounds) {
  CreateMainForm();
  // A window manager frames the window after the stored bounds were
  // applied, and tells it so by moving its client area.
  QWidget* window = WindowOf(Form);
  // Asking for the id creates the native window without showing it; until then windowHandle() is
  // null and there are no frame margins to read.
  window->winId();
  ASSERT_FALSE(window->windowHandle()->frameMargins().isNull()) << "this window system draws frames";
  // The event claims that the client area went from pos() to pos() + (2, 2), although nothing was
  // moved. sendEvent delivers it at once, so the bounds can be checked on the next line.
  QMoveEvent framed(window->pos() + QPoint(2, 2), window->pos());
  QCoreApplication::sendEvent(window, &framed);
  EXPECT_EQ(window->frameGeometry(), QRect(192, 110, 696, 480));
  EXPECT_EQ(Form->BoundsRect(), Bounds(192, 110, 696, 480)) << "the frame is not taken for a move by the user";
  Show();
  EXPECT_EQ(window->frameGeometry(), QRect(192, 110, 696, 480));
  EXPECT_EQ(Form->BoundsRect(), Bounds(192, 110, 696, 480));
  EXPECT_EQ(Form->Panel1->Top() + Form->Panel1->Height(), window->height());
}

TEST_F(FormLayoutTest, BottomPanelAndClientGridFillTheClientAreaAndTheEditKeepsItsPlace) {
  CreateMainForm();
  Show();
  const int w = Form->ClientWidth();
  const int h = Form->ClientHeight();
  const QSize client = WindowOf(Form)->size();
  EXPECT_EQ(w, client.width());
  EXPECT_EQ(h, client.height());
  // The panel keeps its height of 30 at the bottom and the grid takes the remaining h - 30, so the
  // two meet without gap or overlap. The edit's bounds are relative to the panel, which is why
  // they do not depend on w or h.
  EXPECT_EQ(Form->Panel1->BoundsRect(), Bounds(0, h - 30, w, 30));
  EXPECT_EQ(Form->Grid1->BoundsRect(), Bounds(0, 0, w, h - 30));
  EXPECT_EQ(Form->Edit1->BoundsRect(), Bounds(2, 4, 127, 21));
}

TEST_F(FormLayoutTest, AlignmentIsRedoneWhenTheClientAreaChangesSize) {
  CreateMainForm();
  Show();
  // QWidget::resize sets the client area without the frame: 650 less the panel's 30 leaves the
  // grid 620, while BoundsRect has to include the frame.
  WindowOf(Form)->resize(900, 650);
  ProcessEvents();
  EXPECT_EQ(Form->Panel1->BoundsRect(), Bounds(0, 620, 900, 30));
  EXPECT_EQ(Form->Grid1->BoundsRect(), Bounds(0, 0, 900, 620));
  EXPECT_EQ(Form->Edit1->BoundsRect(), Bounds(2, 4, 127, 21));
  const QRect frame = WindowOf(Form)->frameGeometry();
  EXPECT_EQ(Form->BoundsRect(), Bounds(frame.x(), frame.y(), frame.width(), frame.height()))
      << "the form learns its new outer bounds";
  const QRect grid = dynamic_cast<QWidget*>(Form->Grid1->Native())->geometry();
  EXPECT_EQ(grid, QRect(0, 0, 900, 620)) << "the natives follow";
}

// Rescaling: the font by resolution / 96, then every control by the height
// of "0" measured in that font against the stored 13; the window never.
class FormScalingTest : public MainFormTest, public ::testing::WithParamInterface<int> {};

TEST_P(FormScalingTest, ScalesTheFontAndTheControlsButNotTheWindow) {
  const int ppi = GetParam();
  QtWidgetSet().SetPixelsPerInch(ppi);
  CreateMainForm();
  // Negative heights scale like positive ones: -11 at 192 pixels per inch becomes -22.
  const int fontHeight = MulDiv(-11, ppi, 96);
  EXPECT_EQ(Form->Font()->Height(), fontHeight);
  EXPECT_EQ(Form->Edit1->Font()->Height(), fontHeight) << "the edit follows the form's font";
  // Measured at run time, so the expected values hold for whichever font stands in for the named
  // one.
  const int m = WidgetSet().FontMetrics({"MS Sans Serif", fontHeight}).Height;
  auto scaled = [m](int v) { return MulDiv(v, m, 13); };

  EXPECT_EQ(Form->BoundsRect(), Bounds(192, 110, 696, 480));
  // Edges are scaled and sizes follow from them, so neighbours still meet after rounding. With m =
  // 16 and rounding to nearest, the edit's edges 2 and 129 become 2 and 159, a width of 157, where
  // scaling the width 127 directly would give 156.
  EXPECT_EQ(Form->Panel1->Height(), scaled(446) - scaled(416));
  EXPECT_EQ(Form->Edit1->Left(), scaled(2));
  EXPECT_EQ(Form->Edit1->Top(), scaled(4));
  EXPECT_EQ(Form->Edit1->Width(), scaled(129) - scaled(2));
  // The height is the text height plus 8, not the scaled stored height; at the designed resolution
  // that is 13 + 8 = 21, the stored value.
  EXPECT_EQ(Form->Edit1->Height(), m + 8) << "AutoSize comes after the scaling";
  EXPECT_EQ(Form->Panel1->Top() + Form->Panel1->Height(), Form->ClientHeight());
}

INSTANTIATE_TEST_SUITE_P(Resolutions, FormScalingTest, ::testing::Values(96, 120, 144, 192));

TEST_F(FormLayoutTest, AtTheDesignedResolutionNothingIsRescaled) {
  CreateMainForm();
  EXPECT_EQ(Form->GetTextHeight(), 13) << "the fallback for the stored font measures like it";
  EXPECT_EQ(Form->Font()->Height(), -11);
  EXPECT_EQ(Form->Panel1->Height(), 30);
}

TEST_F(FormLayoutTest, APanelFromTheDescriptionShowsNoCaptionAndARaisedBevel) {
  CreateMainForm();
  Show();
  EXPECT_EQ(Form->Panel1->Caption(), "");
  const QImage image = dynamic_cast<QWidget*>(Form->Panel1->Native())->grab().toImage();
  const int w = image.width();
  const int h = image.height();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 255, 255)) << "light edge top left";
  EXPECT_EQ(image.pixelColor(w - 1, h - 1), QColor(160, 160, 160)) << "dark edge bottom right";
  // The two corners where a light and a dark edge meet belong to the dark one.
  EXPECT_EQ(image.pixelColor(w - 1, 0), QColor(160, 160, 160));
  EXPECT_EQ(image.pixelColor(0, h - 1), QColor(160, 160, 160));
  EXPECT_EQ(image.pixelColor(1, 1), QColor(240, 240, 240)) << "face colour inside a one-pixel bevel";
  EXPECT_EQ(image.pixelColor(w / 2, h / 2), QColor(240, 240, 240)) << "no caption drawn";
}

TEST(PanelTest, APanelNamedByCodeTakesItsNameAsCaption) {
  // Lives on the stack without an owner, so no form or window is involved. Naming it by code sets
  // the caption, unlike the panel loaded from a description above, whose caption stays empty.
  TPanel panel(nullptr);
  panel.SetName("Panel9");
  EXPECT_EQ(panel.Caption(), "Panel9");
  EXPECT_EQ(panel.BevelOuter(), bvRaised);
  EXPECT_EQ(panel.BevelInner(), bvNone);
  EXPECT_EQ(panel.BevelWidth(), 1);
  EXPECT_EQ(panel.Color(), clBtnFace);
  EXPECT_FALSE(panel.TabStop());
}

}  // namespace
