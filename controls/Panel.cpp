// TCustomPanel: bevels, border and caption painting; alignment inside them.
#include "controls/Panel.h"

#include "controls/Publish.h"

// Registers the panel classes with their published properties, then implements how a panel frames
// itself and places its children. The setters store a value and go through Changed, which asks for
// both a repaint and a new alignment. Paint and AlignControls work from the same bevel and border
// fields, so a new kind of frame has to be added to Paint and FrameWidth together, or children
// would overlap what is drawn.
static constexpr TIdentMapEntry PanelBevelNames[] = {
    {bvNone, "bvNone"}, {bvLowered, "bvLowered"}, {bvRaised, "bvRaised"}, {bvSpace, "bvSpace"}};
const TIdentMap PanelBevelIdents = PanelBevelNames;

static const TRegisterClass<TCustomPanel, TCustomControl> CustomPanelClass(
    "TCustomPanel", [](TClassBuilder<TCustomPanel>&) {});
// The defaults repeat the field initialisers in Panel.h and the colour set by the constructor;
// change them together, or a new panel no longer matches its published defaults.
static const TRegisterClass<TPanel, TCustomPanel> PanelClass("TPanel", [](TClassBuilder<TPanel>& c) {
  c.Enum("Align", AlignIdents, &TPanel::Align, &TPanel::SetAlign, alNone);
  c.Enum("BevelInner", PanelBevelIdents, &TPanel::BevelInner, &TPanel::SetBevelInner, bvNone);
  c.Enum("BevelOuter", PanelBevelIdents, &TPanel::BevelOuter, &TPanel::SetBevelOuter, bvRaised);
  c.Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, 1);
  c.Integer("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth, 0);
  c.Enum("BorderStyle", BorderStyleIdents, &TPanel::BorderStyle, &TPanel::SetBorderStyle, bsNone);
  c.String("Caption", &TPanel::Caption, &TPanel::SetCaption);
  PublishFontAndColor(c, clBtnFace);
  PublishCommonControlProperties(c);
  PublishWinControlProperties(c, false);
});

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(ControlStyle() | csSetCaption);
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

// Realigning is needed besides repainting because the setters change the inset that AlignControls
// takes from FrameWidth.
void TCustomPanel::Changed() {
  Invalidate();
  Realign();
}

void TCustomPanel::SetBevelOuter(TPanelBevel bevel) {
  if (BevelOuter_ == bevel) return;
  BevelOuter_ = bevel;
  Changed();
}

void TCustomPanel::SetBevelInner(TPanelBevel bevel) {
  if (BevelInner_ == bevel) return;
  BevelInner_ = bevel;
  Changed();
}

void TCustomPanel::SetBevelWidth(int width) {
  if (BevelWidth_ == width) return;
  BevelWidth_ = width;
  Changed();
}

void TCustomPanel::SetBorderWidth(int width) {
  if (BorderWidth_ == width) return;
  BorderWidth_ = width;
  Changed();
}

void TCustomPanel::SetBorderStyle(TBorderStyle style) {
  if (BorderStyle_ == style) return;
  BorderStyle_ = style;
  SetBorder(style == bsSingle ? TNativeBorder::Sunken : TNativeBorder::None);
  Changed();
}

// A bevel counts unless it is bvNone, so bvSpace takes room too. With both bevels on, BevelWidth 2
// and BorderWidth 3, the result is 3 + 2 + 2 = 7.
int TCustomPanel::FrameWidth() const {
  return BorderWidth_ + (BevelOuter_ != bvNone ? BevelWidth_ : 0) + (BevelInner_ != bvNone ? BevelWidth_ : 0);
}

void TCustomPanel::AlignControls(TRect rect) {
  const int inset = FrameWidth();
  TCustomControl::AlignControls(
      Rect(rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset));
}

void TCustomPanel::Paint() {
  TCanvas& c = *Canvas();
  TRect rect = ClientRect();
  auto bevel = [&](TPanelBevel kind) {
    if (kind == bvNone) return;
    const TColor light = kind == bvLowered ? clBtnShadow : clBtnHighlight;
    const TColor dark = kind == bvLowered ? clBtnHighlight : clBtnShadow;
    if (kind == bvSpace) c.Frame3D(rect, Color(), Color(), BevelWidth_);
    else c.Frame3D(rect, light, dark, BevelWidth_);
  };
  // Drawn from the outside in: outer bevel, plain border, inner bevel. The lambda holds rect by
  // reference, so all three calls work on the same rectangle.
  bevel(BevelOuter_);
  c.Frame3D(rect, Color(), Color(), BorderWidth_);
  bevel(BevelInner_);
  c.Brush.Color = Color();
  c.Brush.Style = bsSolid;
  c.FillRect(rect);
  if (Caption().empty()) return;
  // A caption wider than rect makes the difference negative, so it starts left of the edge and
  // overhangs both sides alike: width 100 and text 120 give an offset of -10.
  const int x = rect.Left + (rect.Width() - c.TextWidth(Caption())) / 2;
  const int y = rect.Top + (rect.Height() - c.TextHeight(Caption())) / 2;
  c.Brush.Style = bsClear;
  c.TextRect(rect, x, y, Caption());
}
