// Translation of Qt's keys, modifiers, buttons and focus reasons.
#include "widgetset/qt/QtInput.h"

#include <QWidget>

#include "controls/Typing.h"
#include "widgetset/qt/QtText.h"

// Turns Qt key, mouse, wheel and focus data into the virtual keys, shift states and causes that
// TNativeEvents takes. The To... functions only translate; the Deliver... functions call them,
// then hand the result to the events object and, for key presses and the wheel, return its answer.
// A key press can go out twice, first as a key and then as characters, and a key that is taken
// never gets to the second step. No state is kept between events.
uint16_t ToVirtualKey(const QKeyEvent& event) {
  const int key = event.key();
  // Qt's codes for these keys equal the virtual key codes: Key_A is 0x41 in both.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<uint16_t>(key);
  // Both ranges run without gaps, so F5 becomes VK_F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    // Zero means no virtual key: key down and key up are then not reported, though the press may
    // still type characters.
    default: return 0;
  }
}

TShiftState ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// On false, button is left unset, so callers must return before reading it.
bool ToMouseButton(Qt::MouseButton qtButton, TMouseButton& button) {
  switch (qtButton) {
    case Qt::LeftButton: button = TMouseButton::mbLeft; return true;
    case Qt::RightButton: button = TMouseButton::mbRight; return true;
    case Qt::MiddleButton: button = TMouseButton::mbMiddle; return true;
    default: return false;
  }
}

TFocusCause ToFocusCause(const QFocusEvent& event) {
  return event.reason() == Qt::MouseFocusReason ? TFocusCause::fcMouse : TFocusCause::fcOther;
}

namespace {
// What a key types: its printable text, or the control character of the
// keys that type one (Enter, Escape, Backspace, and Tab where the control
// keeps it; Shift+Tab types nothing).
AnsiString TypedCharacters(const QKeyEvent& event) {
  if (event.modifiers() & Qt::AltModifier) return {};
  // ToVirtualKey folds Backtab into VK_TAB, so it must be kept out here or it would be looked up
  // as a plain Tab.
  if (event.key() != Qt::Key_Backtab)
    if (const char control = ControlCharacterTypedBy(ToVirtualKey(event))) return AnsiString(1, control);
  const QString text = event.text();
  // The empty test must come first, as at(0) needs a character. Only the first one is checked.
  return !text.isEmpty() && text.at(0).isPrint() ? FromQString(text) : AnsiString();
}
}  // namespace

bool DeliverKeyDown(TNativeEvents& events, QKeyEvent& event) {
  const uint16_t key = ToVirtualKey(event);
  const bool isTab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
  TShiftState shift = ToShiftState(event.modifiers());
  // Qt reports Shift+Tab as Backtab, sometimes without the Shift modifier.
  if (event.key() == Qt::Key_Backtab) shift |= ssShift;
  // The cast keeps the low 32 bits of the timestamp, so the millisecond count wraps after about
  // 49.7 days.
  const TKeyPressInfo press{static_cast<uint32_t>(event.timestamp()), event.isAutoRepeat()};
  if (key != 0 && events.NativeKeyDown(key, shift, press)) return true;
  // With Ctrl held a press is only a key, never text.
  if (!(event.modifiers() & Qt::ControlModifier)) {
    const AnsiString typed = TypedCharacters(event);
    if (!typed.empty() && events.NativeKeyPress(typed)) return true;
  }
  return isTab;
}

void DeliverKeyUp(TNativeEvents& events, QKeyEvent& event) {
  const uint16_t key = ToVirtualKey(event);
  if (key != 0) events.NativeKeyUp(key, ToShiftState(event.modifiers()));
}

void DeliverMouseDown(TNativeEvents& events, QMouseEvent& event, bool doubleClick) {
  TMouseButton button;
  if (!ToMouseButton(event.button(), button)) return;
  TShiftState shift = ToShiftState(event.modifiers(), event.buttons());
  // Qt sends a double click in place of the second press, so it goes out as a mouse down marked
  // ssDouble.
  if (doubleClick) shift |= ssDouble;
  const QPoint p = event.position().toPoint();
  events.NativeMouseDown(button, shift, p.x(), p.y());
}

void DeliverMouseUp(TNativeEvents& events, QMouseEvent& event) {
  TMouseButton button;
  if (!ToMouseButton(event.button(), button)) return;
  const QPoint p = event.position().toPoint();
  // On release, buttons() no longer holds the released button: letting go of a lone left button
  // gives no ssLeft.
  events.NativeMouseUp(button, ToShiftState(event.modifiers(), event.buttons()), p.x(), p.y());
}

void DeliverMouseMove(TNativeEvents& events, QMouseEvent& event) {
  const QPoint p = event.position().toPoint();
  events.NativeMouseMove(ToShiftState(event.modifiers(), event.buttons()), p.x(), p.y());
}

bool DeliverWheel(TNativeEvents& events, const QWheelEvent& event, const QWidget& area) {
  // The event may have come to a scroll bar, whose local position would mean nothing in area,
  // hence the way through global coordinates.
  const QPoint at = area.mapFromGlobal(event.globalPosition()).toPoint();
  // Only the vertical turn is passed, 120 for one notch of a common wheel; a purely sideways turn
  // arrives as 0.
  return events.NativeMouseWheel(ToShiftState(event.modifiers(), event.buttons()),
                                 event.angleDelta().y(), at.x(), at.y());
}
