// TWin32Handle: the window procedure and the settings every native shares.
#include "widgetset/win32/Win32Native.h"

#include "widgetset/win32/Win32Font.h"
#include "widgetset/win32/Win32Text.h"
#include "widgetset/win32/Win32WidgetSet.h"

// Ties a window to its C++ object through the window's user data: Attach stores the pointer,
// WindowProc reads it back and hands the message to the virtual HandleMessage, and what that
// leaves goes to DefaultProc. Colour queries and notifications reach the parent, which finds the
// child with FromHandle and lets it answer. The Apply methods work on Handle_, so Attach must come
// before them.
TWin32Handle::~TWin32Handle() {
  if (!Handle_) return;
  // The window goes without telling us: our control is going too.
  SetWindowLongPtrW(Handle_, GWLP_USERDATA, 0);
  // A system class frees its own data in its own procedure; WindowProc, now finding no native,
  // would send the closing messages to DefWindowProcW instead.
  if (ClassProc_) SetWindowLongPtrW(Handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClassProc_));
  DestroyWindow(Handle_);
  if (Brush_) DeleteObject(Brush_);
}

TWin32Handle* TWin32Handle::FromHandle(HWND window) {
  if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
  const WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  // User data means something else in a window with another procedure, so this check comes before
  // the pointer is read.
  if (proc != &TWin32Handle::WindowProc) return nullptr;
  return reinterpret_cast<TWin32Handle*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK TWin32Handle::WindowProc(HWND window, UINT msg, WPARAM w, LPARAM l) {
  if (auto* native = reinterpret_cast<TWin32Handle*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
    return native->HandleMessage(msg, w, l);
  return DefWindowProcW(window, msg, w, l);
}

void TWin32Handle::Attach(HWND window, bool subclass) {
  Handle_ = window;
  // Stored before the procedure is swapped, so that the first message through WindowProc already
  // finds its native.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (subclass)
    ClassProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWin32Handle::WindowProc)));
}

LRESULT TWin32Handle::DefaultProc(UINT msg, WPARAM w, LPARAM l) {
  return ClassProc_ ? CallWindowProcW(ClassProc_, Handle_, msg, w, l) : DefWindowProcW(Handle_, msg, w, l);
}

// What every window of ours does alike: its children's colours and
// notifications, and its pointer shape.
LRESULT TWin32Handle::HandleMessage(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (TWin32Handle* child = FromHandle(reinterpret_cast<HWND>(l)))
        if (HBRUSH brush = child->ControlColor(reinterpret_cast<HDC>(w))) return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_COMMAND:
      if (TWin32Handle* child = FromHandle(reinterpret_cast<HWND>(l))) {
        child->Notified(HIWORD(w));
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (WaitCursorShown() && LOWORD(l) == HTCLIENT) {
        ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      // DefWindowProcW offers a child's WM_SETCURSOR to its parent first; comparing w keeps the
      // parent's shape off the child.
      if (reinterpret_cast<HWND>(w) == Handle_ && LOWORD(l) == HTCLIENT && Cursor_ != crDefault) {
        ::SetCursor(ToSystemCursor(Cursor_));
        return TRUE;
      }
      break;
    default: break;
  }
  return DefaultProc(msg, w, l);
}

void TWin32Handle::ApplyBounds(const TRect& bounds) {
  SetWindowPos(Handle_, nullptr, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

TSize TWin32Handle::ClientArea() const {
  RECT r{};
  GetClientRect(Handle_, &r);
  return {static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
}

void TWin32Handle::ApplyColor(TColorRef color) {
  // Color_ starts as 0xFFFFFF with no brush, so a first call with that very colour must still make
  // one.
  if (Brush_ && color == Color_) return;
  Color_ = color;
  if (Brush_) DeleteObject(Brush_);
  Brush_ = CreateSolidBrush(color);
  InvalidateRect(Handle_, nullptr, TRUE);
}

void TWin32Handle::ApplyFont(const TFontDesc& font, TColorRef color) {
  TextColor_ = color;
  Font_ = WidgetSet_.KeptFont(font);
  SendMessageW(Handle_, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<TWin32Font&>(*Font_).Handle()), TRUE);
}

void TWin32Handle::ApplyExStyle(DWORD exStyle, bool on) {
  const LONG_PTR old = GetWindowLongPtrW(Handle_, GWL_EXSTYLE);
  // With 0x200 as exStyle, an old value of 0x10 becomes 0x210 when on, and 0x210 becomes 0x10 when
  // off.
  const LONG_PTR wanted = on ? (old | exStyle) : (old & ~static_cast<LONG_PTR>(exStyle));
  if (wanted == old) return;
  SetWindowLongPtrW(Handle_, GWL_EXSTYLE, wanted);
  // The system keeps the old frame until SWP_FRAMECHANGED makes it work out the client area again.
  SetWindowPos(Handle_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
