// Text, cursors and rectangles at the Win32 edge: AnsiString (code page
// 950) to wide strings and back, our pointer shapes to the system's.
#pragma once

#include <string>
#include <string_view>

#include "widgetset/win32/Win32Api.h"

std::wstring ToWide(std::string_view ansi);
AnsiString FromWide(std::wstring_view wide);
// A wide string's own UTF-16 units (wchar_t is 16 bits here).
inline std::u16string_view ToUtf16(std::wstring_view wide) {
  return {reinterpret_cast<const char16_t*>(wide.data()), wide.size()};
}

// The system's nearest pointer shape; null (no pointer) for crNone.
HCURSOR ToSystemCursor(TCursor cursor);

inline RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
inline TRect FromRECT(const RECT& r) { return Rect(r.left, r.top, r.right, r.bottom); }
