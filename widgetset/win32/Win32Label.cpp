// TWin32Label: the STATIC control's text and colours. A change of its text
// is told to screen readers as a change of its name.
#include "widgetset/win32/Win32Label.h"

#include "widgetset/win32/Win32Text.h"

TWin32Label::TWin32Label(HWND parent, TNativeEvents& events, TWin32WidgetSet& widgetSet)
    : TWin32Native(events, widgetSet) {
  const HWND label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_CLIPSIBLINGS | SS_LEFT | SS_NOPREFIX |
                                     SS_CENTERIMAGE | SS_ENDELLIPSIS, 0, 0, 0, 0, parent, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  Attach(label, true);
}

void TWin32Label::SetText(const AnsiString& text) {
  const std::wstring wide = ToWide(text);
  std::wstring shown(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
  shown.resize(static_cast<size_t>(GetWindowTextW(Handle(), shown.data(), static_cast<int>(shown.size()))));
  if (shown == wide) return;
  SetWindowTextW(Handle(), wide.c_str());
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_WINDOW, CHILDID_SELF);
}

HBRUSH TWin32Label::ControlColor(HDC dc) {
  if (!Brush_) return nullptr;
  SetTextColor(dc, TextColor_);
  SetBkColor(dc, Color_);
  return Brush_;
}
