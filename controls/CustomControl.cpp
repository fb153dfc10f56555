// TCustomControl: painting through the canvas, scroll bars and the wheel.
#include "controls/CustomControl.h"

#include <exception>

#include "classes/TypeInfo.h"
#include "rtl/ScopeExit.h"

// Keeps the border, scroll-bar states and accessible table in the control and forwards changes to
// the native paint box when there is one. Setters therefore work before the native exists, and
// InitNative replays the stored values to it. In the other direction, native paint, scroll and
// wheel events reach the virtual Paint, Scroll and MouseWheel, whose exceptions are caught before
// they can pass back into the widget set.
static const TRegisterClass<TCustomControl, TWinControl> CustomControlClass(
    "TCustomControl", [](TClassBuilder<TCustomControl>&) {});

TCustomControl::~TCustomControl() {
  // Taken back before the native goes: removing the control moves the
  // focus, and assistive technology told of that must not read a table
  // whose source is being destroyed.
  if (Native() && AccessibleTable_) PaintBox()->SetAccessibleTable(nullptr);
}

void TCustomControl::Invalidate() {
  if (Native()) Native()->Invalidate();
}

void TCustomControl::InvalidateRect(const TRect& rect) {
  if (Native() && !rect.IsEmpty()) PaintBox()->InvalidateRect(rect);
}

void TCustomControl::SetAccessibleTable(TAccessibleTableSource* source) {
  if (AccessibleTable_ == source) return;
  // Stored even without a native, since InitNative hands it over later. Null is passed on as well,
  // which takes the table back.
  AccessibleTable_ = source;
  if (Native()) PaintBox()->SetAccessibleTable(source);
}

void TCustomControl::AccessibleTableChanged() {
  if (Native() && AccessibleTable_) PaintBox()->AccessibleTableChanged();
}

void TCustomControl::AccessibleCurrentCellMoved() {
  if (Native() && AccessibleTable_) PaintBox()->AccessibleCurrentCellMoved();
}

void TCustomControl::TellAccessibleNote(const AnsiString& note) {
  // With no table the base class tells the note. With a table but no native, the note is dropped.
  if (!AccessibleTable_) {
    TWinControl::TellAccessibleNote(note);
    return;
  }
  if (Native()) PaintBox()->AccessibleNoteTold(note);
}

void TCustomControl::AccessibleHeaderActionBegins(int column) {
  if (Native() && AccessibleTable_) PaintBox()->AccessibleHeaderActionBegins(column);
}

void TCustomControl::AccessibleHeaderActionEnds() {
  if (Native() && AccessibleTable_) PaintBox()->AccessibleHeaderActionEnds();
}

int TCustomControl::PopupMenu(int x, int y, const std::vector<TMenuEntry>& entries, bool byKeyboard) {
  // Nothing to show gives the same -1 as a menu closed without a choice, so callers need only one
  // check.
  if (!Native() || !HasWidgetSet() || entries.empty()) return -1;
  return WidgetSet().PopupMenu(*Native(), {x, y}, entries, byKeyboard);
}

// PaintBox() casts the native to TNativePaintBox unchecked, so an override must also return a
// paint box.
std::unique_ptr<TNativeControl> TCustomControl::CreateNative(TNativeControl& parent) {
  return WidgetSet().CreatePaintBox(parent, *this);
}

void TCustomControl::InitNative() {
  TWinControl::InitNative();
  PaintBox()->SetBorder(Border_);
  // Both bars are sent, even one that was never set: it goes out hidden with a zero range, so the
  // new native matches the stored state.
  for (auto kind : {TScrollBarKind::sbHorizontal, TScrollBarKind::sbVertical}) {
    const TScrollBarState& s = kind == TScrollBarKind::sbVertical ? Vertical_ : Horizontal_;
    PaintBox()->SetScrollBar(kind, s.Visible, s.Min, s.Max, s.PageSize, s.Position);
  }
  if (AccessibleTable_) PaintBox()->SetAccessibleTable(AccessibleTable_);
}

void TCustomControl::SetBorder(TNativeBorder border) {
  if (Border_ == border) return;
  Border_ = border;
  if (Native()) PaintBox()->SetBorder(border);
}

void TCustomControl::SetScrollBar(TScrollBarKind kind, bool visible, int min, int max, int pageSize,
                                  int position) {
  TScrollBarState& s = kind == TScrollBarKind::sbVertical ? Vertical_ : Horizontal_;
  const TScrollBarState wanted{visible, min, max, pageSize, position};
  // Only a call that changes some value reaches the native, so callers may repeat the same state
  // freely, for instance after each layout.
  if (s.Visible == wanted.Visible && s.Min == wanted.Min && s.Max == wanted.Max &&
      s.PageSize == wanted.PageSize && s.Position == wanted.Position)
    return;
  // This is the only place the stored state changes. NativeScroll leaves it alone, so a Scroll
  // override has to call SetScrollBar for the stored position to follow.
  s = wanted;
  if (Native()) PaintBox()->SetScrollBar(kind, visible, min, max, pageSize, position);
}

void TCustomControl::WndProc(TMessage& message) {
  // The base class handles the message first; the repaint is requested afterwards for changes that
  // alter how the control looks.
  TWinControl::WndProc(message);
  switch (message.Msg) {
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED: Invalidate(); break;
    default: break;
  }
}

void TCustomControl::NativeFocusIn(TFocusCause cause) {
  TWinControl::NativeFocusIn(cause);
  Invalidate();
}

void TCustomControl::NativeFocusOut() { Invalidate(); }

void TCustomControl::NativePaint(TNativeCanvas& canvas) {
  std::exception_ptr error;
  try {
    Canvas_.Attach(&canvas);
    // Declared right after attaching, so the canvas lets go of the native one even when Paint
    // throws, and before the catch block runs.
    const TScopeExit detach([this] { Canvas_.Attach(nullptr); });
    // Font and brush are set afresh for each paint, so what an earlier Paint left in them does not
    // carry over.
    Canvas_.Font().Assign(*Font());
    Canvas_.Brush = {Color(), bsSolid};
    Paint();
  } catch (...) {
    error = std::current_exception();
  }
  // The error box runs a modal loop, which must not run inside a paint:
  // the error is thrown again, and shown, once this paint is over.
  if (error) WidgetSet().PostCall([error] { std::rethrow_exception(error); });
}

void TCustomControl::NativeScroll(TScrollBarKind kind, TScrollCode code, int position) {
  Guarded(this, [&] { Scroll(kind, code, position); });
}

bool TCustomControl::NativeMouseWheel(TShiftState shift, int delta, int x, int y) {
  // Stays false if MouseWheel throws, so the wheel is then reported as unused.
  bool used = false;
  Guarded(this, [&] { used = MouseWheel(shift, delta, x, y); });
  return used;
}
