// Our pointer shapes as the system's.
#include "widgetset/win32/Win32Text.h"

// Picks the system's predefined cursor for each of our shapes, letting several share one where the
// system has no separate shape.
HCURSOR ToSystemCursor(TCursor cursor) {
  const wchar_t* id = nullptr;
  switch (cursor) {
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS:
    case crVSplit: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE:
    case crHSplit: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass:
    case crSQLWait: id = IDC_WAIT; break;
    case crNoDrop:
    case crNo: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    // crDefault and values without a case of their own get the arrow.
    default: id = IDC_ARROW; break;
  }
  // Predefined cursors are shared by the system, so the caller must not destroy the result.
  return LoadCursorW(nullptr, id);
}
