// TWin32PaintBox: painting, input, scroll bars, the text of a painted
// control and its accessible table.
#include "widgetset/win32/Win32PaintBox.h"

#include <algorithm>

#include "widgetset/win32/Win32AccessibleTable.h"
#include "widgetset/win32/Win32Canvas.h"
#include "widgetset/win32/Win32Input.h"
#include "widgetset/win32/Win32Text.h"
#include "widgetset/win32/Win32WidgetSet.h"

// Turns a window's messages into calls on TNativeEvents. HandleMessage offers each message to
// DeliverInput first, then deals with painting, size, scrolling, focus and accessibility, and
// leaves the rest to TWin32Handle. Paint lets our code draw into a kept bitmap and copies the
// result to the screen. Scrolled reports a request and then reads Positions_ again, which
// SetScrollBar may have changed during the report. The accessible object is made when first asked
// for, so the name and table set earlier are kept and handed to it then.
TWin32PaintBox::TWin32PaintBox(HWND parent, TNativeEvents& events, TWin32WidgetSet& widgetSet)
    : TWin32Native(events, widgetSet) {
  const HWND box = CreateWindowExW(0, TWin32WidgetSet::PaintBoxClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                   0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  // No subclassing: the class is registered with WindowProc itself, so DefaultProc ends in
  // DefWindowProcW.
  Attach(box, false);
  TableEvents_.SetWindow(box);
}

TWin32PaintBox::~TWin32PaintBox() {
  if (Accessible_) {
    // Clients may still hold references after our Release, so the object is cut off from this
    // control first.
    Accessible_->Disconnect();
    Accessible_->Release();
  }
  // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
  if (BufferDC_) DeleteDC(BufferDC_);
  if (Buffer_) DeleteObject(Buffer_);
}

void TWin32PaintBox::SetBorder(TNativeBorder border) { ApplyExStyle(WS_EX_CLIENTEDGE, border == TNativeBorder::Sunken); }

void TWin32PaintBox::SetScrollBar(TScrollBarKind kind, bool visible, int min, int max, int pageSize, int position) {
  const int bar = kind == TScrollBarKind::sbVertical ? SB_VERT : SB_HORZ;
  // Kept for a hidden bar too, since Scrolled reports line and page requests from this value.
  Positions_[static_cast<int>(kind)] = position;
  if (!visible) {
    ShowScrollBar(Handle(), bar, FALSE);
    return;
  }
  // The system's bar means by its range what ours does: the thumb's
  // position runs from min to max - pageSize + 1.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = min;
  // With min 0, max 99 and a page of 10, the thumb stops at 90; a max below min gives a range of
  // one value.
  info.nMax = std::max(min, max);
  info.nPage = static_cast<UINT>(std::max(pageSize, 1));
  info.nPos = position;
  ShowScrollBar(Handle(), bar, TRUE);
  SetScrollInfo(Handle(), bar, &info, TRUE);
}

void TWin32PaintBox::InvalidateRect(const TRect& rect) {
  const RECT r = ToRECT(rect);
  ::InvalidateRect(Handle(), &r, FALSE);
}

void TWin32PaintBox::Scrolled(TScrollBarKind kind, WORD request) {
  const int position = Positions_[static_cast<int>(kind)];
  auto report = [&](TScrollCode code, int at) { Events().NativeScroll(kind, code, at); };
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  // The horizontal requests have the same values as the vertical ones (SB_LINELEFT equals
  // SB_LINEUP), so one switch serves both bars.
  switch (request) {
    case SB_LINEUP: report(TScrollCode::scLineUp, position); break;
    case SB_LINEDOWN: report(TScrollCode::scLineDown, position); break;
    case SB_PAGEUP: report(TScrollCode::scPageUp, position); break;
    case SB_PAGEDOWN: report(TScrollCode::scPageDown, position); break;
    case SB_TOP: report(TScrollCode::scTop, position); break;
    case SB_BOTTOM: report(TScrollCode::scBottom, position); break;
    case SB_THUMBTRACK:
      // The track position is the whole 32-bit value; the message's is cut to 16.
      GetScrollInfo(Handle(), kind == TScrollBarKind::sbVertical ? SB_VERT : SB_HORZ, &info);
      // A position of 70000 would arrive in the message as 4464, which is 70000 - 65536.
      report(TScrollCode::scTrack, info.nTrackPos);
      // The thumb is still being dragged, so the bar is not set back to our position yet.
      return;
    case SB_THUMBPOSITION:
      GetScrollInfo(Handle(), kind == TScrollBarKind::sbVertical ? SB_VERT : SB_HORZ, &info);
      report(TScrollCode::scPosition, info.nTrackPos);
      break;
    default: return;
  }
  // The bar shows the position our code gave it, which the report may
  // have changed, not where the user left the thumb.
  SetScrollPos(Handle(), kind == TScrollBarKind::sbVertical ? SB_VERT : SB_HORZ,
               Positions_[static_cast<int>(kind)], TRUE);
}

void TWin32PaintBox::Paint() {
  PAINTSTRUCT ps;
  // BeginPaint also marks the area as painted; without it WM_PAINT would keep coming, so it runs
  // even when the area is empty.
  const HDC dc = BeginPaint(Handle(), &ps);
  const TRect area = FromRECT(ps.rcPaint);
  if (!area.IsEmpty()) {
    const TSize client = ClientArea();
    if (!BufferDC_ || client.Width > BufferSize_.Width || client.Height > BufferSize_.Height) {
      if (Buffer_) DeleteObject(Buffer_);
      if (!BufferDC_) BufferDC_ = CreateCompatibleDC(dc);
      // Each side only grows: 800 x 600 followed by a client of 600 x 900 gives 800 x 900.
      BufferSize_ = {std::max(client.Width, BufferSize_.Width), std::max(client.Height, BufferSize_.Height)};
      Buffer_ = CreateCompatibleBitmap(dc, BufferSize_.Width, BufferSize_.Height);
      SelectObject(BufferDC_, Buffer_);
    }
    const RECT r = ps.rcPaint;
    // The bitmap still holds the last paint, and WM_ERASEBKGND clears nothing, so the background
    // is laid here.
    FillRect(BufferDC_, &r, Brush_ ? Brush_ : GetSysColorBrush(COLOR_BTNFACE));
    {
      TWin32Canvas canvas(BufferDC_, area, WidgetSet());
      Events().NativePaint(canvas);
    }
    // The DC is kept between paints; a clip region left in it would cut off the next paint's
    // background.
    SelectClipRgn(BufferDC_, nullptr);
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, BufferDC_, r.left, r.top, SRCCOPY);
  }
  EndPaint(Handle(), &ps);
}

// ---- The accessible table ------------------------------------------------

void TWin32PaintBox::SetAccessibleName(const AnsiString& name) {
  if (AccessibleName_ == name) return;
  AccessibleName_ = name;
  if (!Accessible_) return;
  // The name changes before the event goes out, as a reader may ask for it in answer.
  Accessible_->SetName(name);
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

void TWin32PaintBox::SetAccessibleTable(TAccessibleTableSource* source) {
  if (Table_ == source) return;
  Table_ = source;
  TableEvents_.SetSource(source);
  if (Accessible_) Accessible_->SetSource(source);
}

LRESULT TWin32PaintBox::AccessibleObject(WPARAM w) {
  if (!Accessible_) {
    Accessible_ = new TWin32AccessibleTable(Handle());
    Accessible_->SetName(AccessibleName_);
    Accessible_->SetSource(Table_);
    Accessible_->SetAnnouncer(&TableEvents_.Announcer());
  }
  // Called for every request, not just the one that makes the object.
  TableEvents_.StartWatching();
  return LresultFromObject(AccessibleInterfaceId, w, static_cast<IAccessible*>(Accessible_));
}

LRESULT TWin32PaintBox::HandleMessage(UINT msg, WPARAM w, LPARAM l) {
  if (DeliverInput(Events(), Handle(), msg, w, l, PendingHigh_)) return 0;
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Nonzero tells the system that erasing is done, which avoids a flash of background before
      // Paint copies the bitmap.
      return 1;
    case WM_SIZE:
      Events().NativeResized(LOWORD(l), HIWORD(l));
      return 0;
    case WM_VSCROLL:
      Scrolled(TScrollBarKind::sbVertical, LOWORD(w));
      return 0;
    case WM_HSCROLL:
      Scrolled(TScrollBarKind::sbHorizontal, LOWORD(w));
      return 0;
    case WM_SETFOCUS:
      Events().NativeFocusIn(TMouseFocusScope::Cause());
      // The system tells of the control's own focus as it moves it; the
      // current cell's comes after that, or readers would stop at the table.
      if (Table_) PostMessageW(Handle(), WM_QUILLMARK_FOCUSED, 0, 0);
      return 0;
    case WM_QUILLMARK_FOCUSED:
      TableEvents_.FocusGained();
      return 0;
    case WM_KILLFOCUS:
      TableEvents_.FocusLost();
      Events().NativeFocusOut();
      return 0;
    // OBJID_CLIENT is -4: an LPARAM of 0x00000000FFFFFFFC matches once cut to 32 bits and read as
    // signed, but not as a 64-bit number.
    case WM_GETOBJECT:
      // The id comes as a DWORD, whatever the width of LPARAM.
      if (Table_ && static_cast<LONG>(static_cast<DWORD>(l)) == OBJID_CLIENT) return AccessibleObject(w);
      break;
    default:
      break;
  }
  return TWin32Handle::HandleMessage(msg, w, l);
}
