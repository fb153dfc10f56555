// TWin32Window: outer-frame placement, close requests, activation and the
// keyboard focus kept across activations.
#include "widgetset/win32/Win32Window.h"

#include "rtl/ScopeExit.h"
#include "widgetset/win32/Win32Input.h"
#include "widgetset/win32/Win32Text.h"
#include "widgetset/win32/Win32WidgetSet.h"

TWin32Window::TWin32Window(TNativeEvents& events, TWin32WidgetSet& widgetSet) : TWin32Native(events, widgetSet) {
  const HWND window = CreateWindowExW(0, TWin32WidgetSet::WindowClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  Attach(window, false);
}

// A window's rectangle is its outer frame: placed as it is.
void TWin32Window::SetBounds(const TRect& frame) {
  const auto placing = ScopedValue(Placing_, true);
  SetWindowPos(Handle(), nullptr, frame.Left, frame.Top, frame.Width(), frame.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Window::SetVisible(bool visible) {
  const auto placing = ScopedValue(Placing_, true);
  ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE);
}

void TWin32Window::SetCaption(const AnsiString& caption) { SetWindowTextW(Handle(), ToWide(caption).c_str()); }

void TWin32Window::Activate() {
  SetForegroundWindow(Handle());
  SetActiveWindow(Handle());
}

void TWin32Window::FrameMovedByUser() {
  // A minimised window has no frame of its own to report.
  if (Placing_ || IsIconic(Handle())) return;
  RECT r{};
  GetWindowRect(Handle(), &r);
  Events().NativeFrameMoved(FromRECT(r));
}

LRESULT TWin32Window::HandleMessage(UINT msg, WPARAM w, LPARAM l) {
  if (DeliverInput(Events(), Handle(), msg, w, l, PendingHigh_)) return 0;
  switch (msg) {
    case WM_SIZE:
      if (w != SIZE_MINIMIZED) Events().NativeResized(LOWORD(l), HIWORD(l));
      FrameMovedByUser();
      return 0;
    case WM_MOVE:
      FrameMovedByUser();
      return 0;
    case WM_CLOSE:
      // Our code hides the window or ends the program; the window stays ours.
      if (Events().NativeCloseQuery()) ShowWindow(Handle(), SW_HIDE);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(w) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) LastFocus_ = focus;
        return 0;
      }
      // The keyboard goes back where it was, not to the frame.
      if (LastFocus_ && IsWindow(LastFocus_) && IsChild(Handle(), LastFocus_)) ::SetFocus(LastFocus_);
      else if (!GetFocus() || !IsChild(Handle(), GetFocus())) ::SetFocus(Handle());
      Events().NativeActivated();
      return 0;
    case WM_SETFOCUS:
      Events().NativeFocusIn(TMouseFocusScope::Cause());
      return 0;
    case WM_KILLFOCUS:
      Events().NativeFocusOut();
      return 0;
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(Handle(), &r);
      FillRect(reinterpret_cast<HDC>(w), &r, Brush_ ? Brush_ : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    default:
      break;
  }
  return TWin32Handle::HandleMessage(msg, w, l);
}
