// A native label: the system's STATIC control, which screen readers read as
// static text named by its text. Text crosses through the code page
// conversion; "&" is shown as it stands.
#pragma once

#include "widgetset/win32/Win32Native.h"

class TWin32Label final : public TWin32Native<TNativeLabel> {
 public:
  TWin32Label(HWND parent, TNativeEvents& events, TWin32WidgetSet& widgetSet);

  void SetText(const AnsiString& text) override;
  HBRUSH ControlColor(HDC dc) override;
};
