// The system's keyboard and mouse messages turned into what TNativeEvents
// expects, and the handling every native window applies to them.
#pragma once

#include "widgetset/win32/Win32Api.h"

TShiftState KeyShiftState();
TShiftState MouseShiftState(WPARAM buttons);

// A key going down: reported to our code; true when our code took it, in
// which case the message loop does not turn it into characters.
bool DeliverKeyDown(TNativeEvents& events, WPARAM key, LPARAM flags);
void DeliverKeyUp(TNativeEvents& events, WPARAM key);
// Whether the key last dispatched was taken by our code; the loop asks
// after dispatching a key-down, before translating it.
void ForgetKeyTaken();
bool KeyWasTaken();

// A character typed, as ANSI text: empty while the first half of a
// surrogate pair waits in `pendingHigh`, or when Ctrl is held (shortcuts
// type nothing).
AnsiString TypedCharacters(WPARAM unit, wchar_t& pendingHigh);

// Mouse buttons and moves, in client coordinates; a button going down
// captures the mouse until the last one is released. False for messages
// that are not of the mouse.
bool DeliverMouse(TNativeEvents& events, HWND window, UINT msg, WPARAM w, LPARAM l);
// The wheel goes to the native under the pointer, as on a desktop that
// scrolls what the pointer is over, whichever window has the keyboard.
void DeliverWheel(TNativeEvents& events, HWND window, WPARAM w, LPARAM l);

// Keys, characters, the wheel and the mouse of a window our code draws:
// true when the message is taken (the window answers 0), false when it is
// left to the default handling. `pendingHigh` is the window's own.
bool DeliverInput(TNativeEvents& events, HWND window, UINT msg, WPARAM w, LPARAM l, wchar_t& pendingHigh);

// While a native takes the focus on a mouse press, the focus it gets is
// reported as coming from the mouse.
class TMouseFocusScope {
 public:
  TMouseFocusScope();
  ~TMouseFocusScope();
  TMouseFocusScope(const TMouseFocusScope&) = delete;
  TMouseFocusScope& operator=(const TMouseFocusScope&) = delete;
  static TFocusCause Cause();
};
