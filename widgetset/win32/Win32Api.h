// The Win32 API as the widget set uses it: <windows.h> after our own
// declarations, so that its macros (virtual keys, RGB) cannot rewrite them,
// and without the macros that would rename our methods (CreateWindow,
// MessageBox, CreateFont, TextOut). Every call is made to its wide
// ("...W") form by name. The system's MulDiv is left out for ours.
#pragma once

#include "controls/WidgetSet.h"

// Resource names (cursors, icons) in their wide forms too.
#ifndef UNICODE
#define UNICODE
#endif
// The system's MulDiv rounds as ours does, but ours is declared already:
// the system's goes under another name.
#define MulDiv SystemMulDiv
#include <windows.h>
#undef MulDiv

#undef CreateWindow
#undef MessageBox
#undef CreateFont
#undef TextOut
#undef RGB

// Messages of our own, on windows of our own classes.
enum : UINT {
  WM_QUILLMARK_CALL = WM_APP + 1,  // a posted call waits in the queue
  WM_QUILLMARK_QUIT = WM_APP + 2,  // a quit request
  WM_QUILLMARK_FOCUSED = WM_APP + 3,  // a control took the keyboard: say so after the system did
};
