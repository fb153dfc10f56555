// A painted native control: a window our code paints through a canvas,
// with the system's scroll bars, passing every key and mouse action to our
// code. One that shows a table answers WM_GETTEXT with what it shows.
#pragma once

#include "widgetset/win32/Win32Native.h"

class TWin32PaintBox final : public TWin32Native<TNativePaintBox> {
 public:
  TWin32PaintBox(HWND parent, TNativeEvents& events, TWin32WidgetSet& widgetSet);
  ~TWin32PaintBox() override;

  void SetBorder(TNativeBorder border) override;
  void SetScrollBar(TScrollBarKind kind, bool visible, int min, int max, int pageSize, int position) override;
  void InvalidateRect(const TRect& rect) override;
  void SetAccessibleTable(TAccessibleTableSource* source) override { Table_ = source; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM w, LPARAM l) override;

 private:
  void Paint();
  void Scrolled(TScrollBarKind kind, WORD request);
  // What the control shows, as text: for a table, the current cell's text,
  // then a line of the column titles and a line of the current row's
  // cells, each cell after a tab.
  std::wstring ShownText() const;

  int Positions_[2] = {0, 0};  // per TScrollBarKind: the position our code set
  TAccessibleTableSource* Table_ = nullptr;
  // Painting goes to a bitmap of the client's size first, so that nothing
  // half-drawn is ever seen; kept between paints.
  HDC BufferDC_ = nullptr;
  HBITMAP Buffer_ = nullptr;
  TSize BufferSize_;
  wchar_t PendingHigh_ = 0;
};
