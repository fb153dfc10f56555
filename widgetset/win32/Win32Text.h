// Text, cursors and rectangles at the Win32 edge: our pointer shapes to the
// system's; text goes to and from wide strings through rtl's conversion.
#pragma once

#include "rtl/WideText_win32.h"
#include "widgetset/win32/Win32Api.h"

// The system's nearest pointer shape; null (no pointer) for crNone.
HCURSOR ToSystemCursor(TCursor cursor);

inline RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
inline TRect FromRECT(const RECT& r) { return Rect(r.left, r.top, r.right, r.bottom); }
