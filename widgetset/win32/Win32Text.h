// Text, cursors and rectangles at the Win32 edge: AnsiString (code page
// 950) to wide strings and back, our pointer shapes to the system's.
#pragma once

#include <string>
#include <string_view>

#include "widgetset/win32/Win32Api.h"

std::wstring ToWide(std::string_view ansi);
AnsiString FromWide(std::wstring_view wide);

// Byte offsets in the ANSI text and UTF-16 offsets in its wide form.
int WideIndexOf(std::string_view ansi, int byteIndex);
int ByteIndexOf(std::wstring_view wide, int wideIndex);

// The system's nearest pointer shape; null (no pointer) for crNone.
HCURSOR ToSystemCursor(TCursor cursor);

inline RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
inline TRect FromRECT(const RECT& r) { return Rect(r.left, r.top, r.right, r.bottom); }
