// A painted native control: a window our code paints through a canvas,
// with the system's scroll bars, passing every key and mouse action to our
// code. One that shows a table answers screen readers with an accessible
// table of its own and its WinEvents; one that shows none keeps the
// system's accessible object.
#pragma once

#include "widgetset/win32/Win32AccessibleEvents.h"
#include "widgetset/win32/Win32Native.h"

class TWin32AccessibleTable;

class TWin32PaintBox final : public TWin32Native<TNativePaintBox> {
 public:
  TWin32PaintBox(HWND parent, TNativeEvents& events, TWin32WidgetSet& widgetSet);
  ~TWin32PaintBox() override;

  void SetBorder(TNativeBorder border) override;
  void SetScrollBar(TScrollBarKind kind, bool visible, int min, int max, int pageSize, int position) override;
  void InvalidateRect(const TRect& rect) override;
  void SetAccessibleName(const AnsiString& name) override;
  void SetAccessibleTable(TAccessibleTableSource* source) override;
  void AccessibleTableChanged() override { TableEvents_.TableChanged(); }
  void AccessibleCurrentCellMoved() override { TableEvents_.CurrentCellMoved(); }
  void AccessibleHeaderActionBegins(int column) override { TableEvents_.HeaderActionBegins(column); }
  void AccessibleHeaderActionEnds() override { TableEvents_.HeaderActionEnds(); }
  void AccessibleNoteTold(const AnsiString& note) override { TableEvents_.NoteTold(note); }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM w, LPARAM l) override;

 private:
  void Paint();
  void Scrolled(TScrollBarKind kind, WORD request);
  // The answer to WM_GETOBJECT for the client area.
  LRESULT AccessibleObject(WPARAM w);

  int Positions_[2] = {0, 0};  // per TScrollBarKind: the position our code set
  TAccessibleTableSource* Table_ = nullptr;
  AnsiString AccessibleName_;
  // Made at the first request and held until the control goes; clients
  // may hold it longer.
  TWin32AccessibleTable* Accessible_ = nullptr;
  TWin32AccessibleEvents TableEvents_;
  // Painting goes to a bitmap of the client's size first, so that nothing
  // half-drawn is ever seen; kept between paints.
  HDC BufferDC_ = nullptr;
  HBITMAP Buffer_ = nullptr;
  TSize BufferSize_;
  wchar_t PendingHigh_ = 0;
};
