// Keys, characters, buttons and the wheel from the system's messages. Key
// codes are the system's virtual keys, which ours are, unchanged.
#include "widgetset/win32/Win32Input.h"

#include "controls/Typing.h"
#include "widgetset/win32/Win32Native.h"
#include "widgetset/win32/Win32Text.h"

namespace {
// Turns the system's input messages into calls on a control's events. DeliverInput sorts a message
// to the key, character, wheel or mouse function; a control that needs its own order, such as the
// edit, calls these directly. Two values are shared by all windows: whether a key was taken, which
// stays set until ForgetKeyTaken, and how many mouse focus scopes are open. Neither is locked, so
// input belongs on one thread.
bool KeyTaken = false;
int MouseFocusDepth = 0;

// The top bit of the state means down, which makes the short negative. The state is that of the
// message being handled, not of the keyboard right now.
bool Down(int key) { return GetKeyState(key) < 0; }
}  // namespace

TShiftState KeyShiftState() {
  TShiftState s = 0;
  if (Down(VK_SHIFT)) s |= ssShift;
  if (Down(VK_MENU)) s |= ssAlt;
  if (Down(VK_CONTROL)) s |= ssCtrl;
  return s;
}

TShiftState MouseShiftState(WPARAM buttons) {
  TShiftState s = KeyShiftState();
  if (buttons & MK_LBUTTON) s |= ssLeft;
  if (buttons & MK_RBUTTON) s |= ssRight;
  if (buttons & MK_MBUTTON) s |= ssMiddle;
  return s;
}

bool DeliverKeyDown(TNativeEvents& events, WPARAM key, LPARAM flags) {
  // Bit 30: the key was already down, so this is its auto-repeat. The
  // message's time is on the system's tick clock.
  const TKeyPressInfo press{static_cast<uint32_t>(GetMessageTime()), (flags & (LPARAM(1) << 30)) != 0};
  // The size test comes first, since the cast would turn 0x10041 into 0x41, another key. False
  // leaves the key to the caller's default handling.
  if (key > 0xFFFF || !events.NativeKeyDown(static_cast<uint16_t>(key), KeyShiftState(), press)) return false;
  KeyTaken = true;
  return true;
}

void DeliverKeyUp(TNativeEvents& events, WPARAM key) {
  if (key <= 0xFFFF) events.NativeKeyUp(static_cast<uint16_t>(key), KeyShiftState());
}

void ForgetKeyTaken() { KeyTaken = false; }
bool KeyWasTaken() { return KeyTaken; }

// Characters beyond 16 bits come as two messages: D83D is stored and gives nothing, then DE00
// gives the text of both. The caller keeps pendingHigh between calls.
AnsiString TypedCharacters(WPARAM unit, wchar_t& pendingHigh) {
  const auto c = static_cast<wchar_t>(unit);
  // Ctrl alone makes shortcuts, but Ctrl with Alt is how AltGr arrives, and that does type
  // characters.
  if (Down(VK_CONTROL) && !Down(VK_MENU)) return {};
  if (IS_HIGH_SURROGATE(c)) {
    pendingHigh = c;
    return {};
  }
  std::wstring text;
  if (IS_LOW_SURROGATE(c) && pendingHigh) text += pendingHigh;
  // Cleared whether used or not, so a stray first half cannot join a later character.
  pendingHigh = 0;
  text += c;
  if (!IsTypedCharacter(c)) return {};
  return FromWide(text);
}

bool DeliverMouse(TNativeEvents& events, HWND window, UINT msg, WPARAM w, LPARAM l) {
  // The cast to short keeps the sign: with the mouse captured, a point left of the window comes as
  // 0xFFFB, which is -5.
  const int x = static_cast<short>(LOWORD(l));
  const int y = static_cast<short>(HIWORD(l));
  const TShiftState shift = MouseShiftState(w);
  TMouseButton button;
  bool down = false, doubleClick = false;
  switch (msg) {
    case WM_MOUSEMOVE: events.NativeMouseMove(shift, x, y); return true;
    case WM_LBUTTONDBLCLK: doubleClick = true; [[fallthrough]];
    case WM_LBUTTONDOWN: button = TMouseButton::mbLeft; down = true; break;
    case WM_RBUTTONDBLCLK: doubleClick = true; [[fallthrough]];
    case WM_RBUTTONDOWN: button = TMouseButton::mbRight; down = true; break;
    case WM_MBUTTONDBLCLK: doubleClick = true; [[fallthrough]];
    case WM_MBUTTONDOWN: button = TMouseButton::mbMiddle; down = true; break;
    case WM_LBUTTONUP: button = TMouseButton::mbLeft; break;
    case WM_RBUTTONUP: button = TMouseButton::mbRight; break;
    case WM_MBUTTONUP: button = TMouseButton::mbMiddle; break;
    default: return false;
  }
  if (down) {
    // Capture brings the release here even when the pointer has left the window.
    SetCapture(window);
    events.NativeMouseDown(button, doubleClick ? shift | ssDouble : shift, x, y);
  } else {
    // The message lists the buttons still down. With left released and right held, capture stays
    // until right goes up too.
    if (!(w & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && GetCapture() == window) ReleaseCapture();
    events.NativeMouseUp(button, shift, x, y);
  }
  return true;
}

void DeliverWheel(TNativeEvents& events, HWND window, WPARAM w, LPARAM l) {
  POINT at{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
  const HWND under = WindowFromPoint(at);
  // The system sends the wheel to the focused window; this passes it to our control under the
  // pointer. That control then finds itself there and does not pass it on.
  if (under && under != window && TWin32Handle::FromHandle(under)) {
    SendMessageW(under, WM_MOUSEWHEEL, w, l);
    return;
  }
  // The wheel's point is in screen coordinates, unlike other mouse messages, and WindowFromPoint
  // needed it so.
  ScreenToClient(window, &at);
  events.NativeMouseWheel(MouseShiftState(GET_KEYSTATE_WPARAM(w)), GET_WHEEL_DELTA_WPARAM(w), at.x, at.y);
}

bool DeliverInput(TNativeEvents& events, HWND window, UINT msg, WPARAM w, LPARAM l, wchar_t& pendingHigh) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return DeliverKeyDown(events, w, l);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      DeliverKeyUp(events, w);
      // The key-up is reported but left to default handling as well.
      return false;
    case WM_CHAR: {
      const AnsiString typed = TypedCharacters(w, pendingHigh);
      if (!typed.empty()) events.NativeKeyPress(typed);
      // Taken even when nothing was typed, and whatever the event answered.
      return true;
    }
    case WM_MOUSEWHEEL:
      DeliverWheel(events, window, w, l);
      return true;
    default:
      return DeliverMouse(events, window, msg, w, l);
  }
}

// A count rather than a flag: when an inner scope closes, the outer one still reports the mouse.
TMouseFocusScope::TMouseFocusScope() { ++MouseFocusDepth; }
TMouseFocusScope::~TMouseFocusScope() { --MouseFocusDepth; }
TFocusCause TMouseFocusScope::Cause() { return MouseFocusDepth > 0 ? TFocusCause::fcMouse : TFocusCause::fcOther; }
