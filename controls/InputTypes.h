// What the keyboard and the mouse report: virtual key codes, shift states,
// mouse buttons. The codes are the classic desktop ones, so a native widget
// set on that desktop passes them through unchanged.
#pragma once

#include <cstdint>

using TShiftState = uint8_t;
enum : TShiftState {
  ssShift = 1 << 0,
  ssAlt = 1 << 1,
  ssCtrl = 1 << 2,
  ssLeft = 1 << 3,
  ssRight = 1 << 4,
  ssMiddle = 1 << 5,
  ssDouble = 1 << 6,  // the press is the second of a double click
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// What a key press says besides its key: when it was made, in milliseconds
// on the system's own event clock (0 where the system does not say), and
// whether it is an auto-repeat of a key held down.
struct TKeyPressInfo {
  uint32_t Time = 0;
  bool AutoRepeat = false;
};

// Mouse pointer shapes; the widget set shows the nearest it has.
using TCursor = int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// Virtual key codes; letters and digits are their upper-case ASCII codes.
enum : uint16_t {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_APPS = 0x5D,  // the Menu key
  VK_F1 = 0x70,
  VK_F2 = 0x71,
  VK_F5 = 0x74,
  VK_F10 = 0x79,
};

// How a control came to receive the focus. Only a mouse press is told
// apart: entering by keyboard and by code behave alike.
enum class TFocusCause { fcOther, fcMouse };

enum class TScrollBarKind { sbHorizontal, sbVertical };

// What the user did to a scroll bar. scTrack reports the thumb while it is
// dragged; scPosition its place when released.
enum class TScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
};
