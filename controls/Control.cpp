// TControl: bounds, alignment requests, font and colour inheritance, mouse
// handling and the message dispatch every control shares.
#include "controls/Control.h"

#include "classes/TypeInfo.h"
#include "controls/Canvas.h"
#include "controls/Application.h"
#include "controls/Form.h"
#include "controls/WinControl.h"
#include "rtl/Exceptions.h"
#include "rtl/ScopeExit.h"

// Keeps the state of a control and turns each change into a synchronous message. A setter
// typically returns when nothing changes, stores the new value, then calls Perform, which runs the
// virtual WndProc before returning, so handlers read the new state. Font and colour follow the
// parent until the control gets its own. Mouse presses use one program-wide capture pointer and
// the csClicked flag, which MouseDown sets and MouseUp or CM_CANCELMODE clears.
static constexpr TIdentMapEntry AlignNames[] = {
    {alNone, "alNone"}, {alTop, "alTop"},     {alBottom, "alBottom"},
    {alLeft, "alLeft"}, {alRight, "alRight"}, {alClient, "alClient"}};
const TIdentMap AlignIdents = AlignNames;

static constexpr TIdentMapEntry CursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"}};
const TIdentMap CursorIdents = CursorNames;

static constexpr TIdentMapEntry DragModeNames[] = {{dmManual, "dmManual"}, {dmAutomatic, "dmAutomatic"}};
const TIdentMap DragModeIdents = DragModeNames;

static constexpr TIdentMapEntry HelpTypeNames[] = {{htKeyword, "htKeyword"}, {htContext, "htContext"}};
const TIdentMap HelpTypeIdents = HelpTypeNames;

// What every control publishes; each class adds its own.
static const TRegisterClass<TControl, TComponent> ControlClass("TControl", [](TClassBuilder<TControl>& c) {
  // Each of these four setters calls SetBounds with the other three values kept, so setting them
  // one by one can realign the parent several times.
  c.Integer("Left", &TControl::Left, &TControl::SetLeft);
  c.Integer("Top", &TControl::Top, &TControl::SetTop);
  c.Integer("Width", &TControl::Width, &TControl::SetWidth);
  c.Integer("Height", &TControl::Height, &TControl::SetHeight);
  c.Integer("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault).Idents(CursorIdents);
  c.String("Hint", &TControl::Hint, &TControl::SetHint);
  // htContext here, like crDefault and 0 for Cursor and HelpContext, repeats the field's initial
  // value in the header; keep the two in step.
  c.Enum("HelpType", HelpTypeIdents, &TControl::HelpType, &TControl::SetHelpType, htContext);
  c.String("HelpKeyword", &TControl::HelpKeyword, &TControl::SetHelpKeyword);
  c.Integer("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext, 0);
});

namespace {
// One pointer for the whole program, null when no control holds the mouse. It does not own the
// control.
TControl* CaptureControl_ = nullptr;
}  // namespace

TControl* CaptureControl() { return CaptureControl_; }

// Must be called inside a catch, because the application reads the error with
// std::current_exception. An exception leaving a noexcept function would end the program, hence
// the catch-all.
void HandleGuardedException(TObject* sender) noexcept {
  try {
    Application->HandleException(sender);
  } catch (...) {
    // The error box itself failed; there is nobody left to tell.
  }
}

TControl::TControl(TComponent* owner) : TComponent(owner), Font_(std::make_unique<TFont>()) {
  Font_->SetOnChange([this](TObject*) { FontOnChange(); });
}

// The capture pointer is cleared so that it cannot outlive the control. Derived parts are already
// gone here, so virtual calls on this object during RemoveControl reach TControl's own versions.
TControl::~TControl() {
  if (CaptureControl_ == this) CaptureControl_ = nullptr;
  if (Parent_) Parent_->RemoveControl(this);
}

TComponent* TControl::GetParentComponent() const { return Parent_; }

// A null parent, or one that is not a TWinControl, is ignored and leaves the present parent in
// place.
void TControl::SetParentComponent(TComponent* parent) {
  if (auto* p = dynamic_cast<TWinControl*>(parent)) SetParent(p);
}

// Leaves the old parent before joining the new one; null only detaches. Parent_ is not assigned
// here: InsertControl must have set it by the time the font and colour are taken, since both
// functions return at once without a parent.
void TControl::SetParent(TWinControl* parent) {
  if (Parent_ == parent) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (Parent_) Parent_->RemoveControl(this);
  if (parent) {
    parent->InsertControl(this);
    if (ParentFont_) ParentFontChanged();
    if (ParentColor_) ParentColorChanged();
  }
}

// Stores all four values before BoundsChanged and the parent's realign, so neither sees a
// half-changed rectangle.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == Left_ && top == Top_ && width == Width_ && height == Height_) return;
  Left_ = left;
  Top_ = top;
  Width_ = width;
  Height_ = height;
  BoundsChanged();
  RequestAlign();
}

void TControl::RequestAlign() {
  if (Align_ != alNone && Parent_) Parent_->Realign();
}

// Calls Realign directly because RequestAlign skips alNone: a control going from alTop to alNone
// must still have its strip given back.
void TControl::SetAlign(TAlign align) {
  if (Align_ == align) return;
  Align_ = align;
  if (Parent_) Parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  if (Visible_ == visible) return;
  Visible_ = visible;
  Perform(CM_VISIBLECHANGED, visible);
  RequestAlign();
}

void TControl::SetEnabled(bool enabled) {
  if (Enabled_ == enabled) return;
  Enabled_ = enabled;
  Perform(CM_ENABLEDCHANGED, enabled);
}

// Turning this off keeps the font as it is; turning it on copies the parent's font at once when
// there is a parent.
void TControl::SetParentFont(bool parentFont) {
  if (ParentFont_ == parentFont) return;
  ParentFont_ = parentFont;
  if (ParentFont_ && Parent_) ParentFontChanged();
}

void TControl::FontOnChange() {
  // A font set on the control itself stops it following its parent's.
  if (!FollowingParentFont_) ParentFont_ = false;
  FontChanged();
}

void TControl::FontChanged() { Perform(CM_FONTCHANGED); }

// The copy fires the font's own OnChange. FollowingParentFont_ tells FontOnChange that the change
// came from the parent; without it, the first copy would switch ParentFont_ off.
void TControl::ParentFontChanged() {
  if (!ParentFont_ || !Parent_) return;
  const auto following = ScopedValue(FollowingParentFont_, true);
  Font_->Assign(*Parent_->Font());
}

// Setting the colour the control already has returns early, so ParentColor_ keeps its value.
void TControl::SetColor(TColor color) {
  if (Color_ == color) return;
  Color_ = color;
  ParentColor_ = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool parentColor) {
  if (ParentColor_ == parentColor) return;
  ParentColor_ = parentColor;
  if (ParentColor_ && Parent_) ParentColorChanged();
}

// Writes Color_ directly, since SetColor would clear ParentColor_ and stop the following.
void TControl::ParentColorChanged() {
  if (!ParentColor_ || !Parent_ || Color_ == Parent_->Color()) return;
  Color_ = Parent_->Color();
  Perform(CM_COLORCHANGED);
}

void TControl::SetShowHint(bool showHint) {
  if (ShowHint_ == showHint) return;
  ShowHint_ = showHint;
  ParentShowHint_ = false;
}

// Has no early return, so passing true again copies the parent's present value afresh.
void TControl::SetParentShowHint(bool parentShowHint) {
  ParentShowHint_ = parentShowHint;
  if (ParentShowHint_ && Parent_) ShowHint_ = Parent_->ShowHint();
}

// Goes through FontChanged, so classes that react to CM_FONTCHANGED, such as by repainting, also
// react to this.
void TControl::SetCtl3D(bool ctl3D) {
  if (Ctl3D_ == ctl3D) return;
  Ctl3D_ = ctl3D;
  ParentCtl3D_ = false;
  FontChanged();
}

void TControl::SetParentCtl3D(bool parentCtl3D) {
  ParentCtl3D_ = parentCtl3D;
  if (ParentCtl3D_ && Parent_ && Ctl3D_ != Parent_->Ctl3D()) {
    Ctl3D_ = Parent_->Ctl3D();
    FontChanged();
  }
}

void TControl::SetCursor(TCursor cursor) {
  if (Cursor_ == cursor) return;
  Cursor_ = cursor;
  Perform(CM_CURSORCHANGED);
}

// The message goes out before the TextChanged hook; both find the new text in Text_.
void TControl::SetTextBuf(const AnsiString& text) {
  if (Text_ == text) return;
  Text_ = text;
  Perform(CM_TEXTCHANGED);
  TextChanged();
}

void TControl::SetName(const AnsiString& name) {
  // A control named by code shows its name until it is given a caption;
  // one read from a description keeps what the description says.
  const bool takeName = (ControlStyle_ & csSetCaption) && !HasState(csLoading) && Text_ == Name();
  // takeName is worked out before this call because Name() changes here. Renaming "Panel1" to
  // "Panel2" carries along a caption "Panel1" but leaves a caption "Total" alone.
  TComponent::SetName(name);
  if (takeName) SetTextBuf(name);
}

// The result is 0 unless a WndProc override or handler sets it.
intptr_t TControl::Perform(uint32_t msg, intptr_t wParam, intptr_t lParam) {
  TMessage message{msg, wParam, lParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_PARENTFONTCHANGED: ParentFontChanged(); break;
    case CM_PARENTCOLORCHANGED: ParentColorChanged(); break;
    case CM_CANCELMODE:
      // The press under way is over: its release makes no click.
      SetMouseCapture(false);
      SetControlStateFlag(csClicked, false);
      break;
    default: break;
  }
}

void TControl::ChangeScale(int m, int d) {
  if (m == d) return;
  // At 3/2, a control with left 5 and width 5 has its right edge go from 10 to 15, where a
  // neighbour at 10 also lands. If left 7.5 rounds to 8, the width becomes 7; scaling the width by
  // itself could give 8 and an overlap.
  const int left = MulDiv(Left_, m, d);
  const int top = MulDiv(Top_, m, d);
  // Right and bottom edges are scaled as positions too, so that controls
  // that touched keep touching.
  const int width = MulDiv(Left_ + Width_, m, d) - left;
  const int height = MulDiv(Top_ + Height_, m, d) - top;
  SetBounds(left, top, width, height);
  // A followed font takes its height from the parent. Setting it here would also clear ParentFont_
  // through FontOnChange.
  if (!ParentFont_) Font_->SetHeight(MulDiv(Font_->Height(), m, d));
}

// Only the topmost control is tested: a form without a parent returns itself, and a chain ending
// in anything else gives null.
TCustomForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->Parent_) c = c->Parent_;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

bool TControl::MouseCapture() const { return CaptureControl_ == this; }

// Releasing does nothing unless this control is the holder, so one control cannot drop another's
// capture. Only the pointer changes here; the widget set is not called.
void TControl::SetMouseCapture(bool capture) {
  if (capture) CaptureControl_ = this;
  else if (CaptureControl_ == this) CaptureControl_ = nullptr;
}

TFontDesc TControl::FontDesc() const { return FontDescOf(*Font_); }

void TControl::SetControlStateFlag(TControlStateFlag flag, bool on) {
  if (on) ControlState_ |= flag;
  else ControlState_ &= static_cast<uint16_t>(~flag);
}

void TControl::Click() { OnClick_(this); }
void TControl::DblClick() { OnDblClick_(this); }

// A double press clears csClicked, so the sequence press, release, double press, release gives one
// Click and one DblClick. DblClick runs before OnMouseDown.
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    if (ControlStyle_ & csCaptureMouse) SetMouseCapture(true);
    if (ControlStyle_ & csClickEvents) SetControlStateFlag(csClicked, !(shift & ssDouble));
    if ((shift & ssDouble) && (ControlStyle_ & csDoubleClicks)) DblClick();
  }
  OnMouseDown_(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    if (ControlStyle_ & csCaptureMouse) SetMouseCapture(false);
    if (ControlState_ & csClicked) {
      // Cleared before Click runs, so a handler that throws or handles further messages does not
      // find the old press still pending. A release outside the client area clears it too, but
      // makes no click.
      SetControlStateFlag(csClicked, false);
      if (ClientRect().Contains({x, y})) Click();
    }
  }
  OnMouseUp_(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove_(this, shift, x, y); }
