// TWin32Canvas: filled rectangles, one-pixel lines and clipped text with GDI.
#include "widgetset/win32/Win32Canvas.h"

#include <algorithm>

#include "widgetset/win32/Win32Font.h"
#include "widgetset/win32/Win32Text.h"
#include "widgetset/win32/Win32WidgetSet.h"

// Paints into a device context it is given, keeping the stock DC brush and pen selected so that a
// colour change needs no new GDI object. Text passes from TextOut, which finds a usable font and
// widens the string, to DrawWide, which clips and draws it. The clip rectangle is held both in the
// context and in Clip_, so it must be changed through SetClipRect.
TWin32Canvas::TWin32Canvas(HDC dc, const TRect& clip, TWin32WidgetSet& widgetSet)
    : DC_(dc), WidgetSet_(widgetSet) {
  SetBkMode(DC_, TRANSPARENT);
  SetTextAlign(DC_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  SelectObject(DC_, GetStockObject(DC_BRUSH));
  SelectObject(DC_, GetStockObject(DC_PEN));
  SetClipRect(clip);
}

void TWin32Canvas::SetClipRect(const TRect& rect) {
  Clip_ = rect;
  const HRGN region = CreateRectRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
  // GDI selects a copy of the region, so ours is deleted right after.
  SelectClipRgn(DC_, region);
  DeleteObject(region);
}

void TWin32Canvas::FillRect(const TRect& rect, TColorRef color) {
  if (rect.IsEmpty()) return;
  SetDCBrushColor(DC_, color);
  const RECT r = ToRECT(rect);
  ::FillRect(DC_, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void TWin32Canvas::Line(TPoint from, TPoint to, TColorRef color) {
  // A line from (0, 0) to (5, 0) paints x 0 to 4; equal ends paint nothing.
  if (from == to) return;
  // GDI leaves out the end point, as the interface does.
  SetDCPenColor(DC_, color);
  MoveToEx(DC_, from.X, from.Y, nullptr);
  LineTo(DC_, to.X, to.Y);
}

void TWin32Canvas::TextOut(int x, int y, std::string_view text, const TNativeFont& font, TColorRef color,
                           const TRect& clip) {
  if (text.empty()) return;
  // Fonts of another widget set's making are found again among ours.
  const auto* made = dynamic_cast<const TWin32Font*>(&font);
  if (!made) return TextOut(x, y, text, *WidgetSet_.KeptFont(font.Desc()), color, clip);
  DrawWide(x, y, made->Wide(text), *made, color, clip);
}

void TWin32Canvas::DrawWide(int x, int y, const std::wstring& text, const TWin32Font& font, TColorRef color,
                            const TRect& clip) {
  const RECT area{std::max(clip.Left, Clip_.Left), std::max(clip.Top, Clip_.Top),
                  std::min(clip.Right, Clip_.Right), std::min(clip.Bottom, Clip_.Bottom)};
  // Clips of 0 to 100 and 50 to 200 leave 50 to 100; with nothing left, the context stays
  // untouched.
  if (area.left >= area.right || area.top >= area.bottom) return;
  // Skips reselecting the same font, which relies on fonts being selected into this context only
  // here.
  if (Selected_ != font.Handle()) {
    SelectObject(DC_, font.Handle());
    Selected_ = font.Handle();
  }
  SetTextColor(DC_, color);
  ExtTextOutW(DC_, x, y, ETO_CLIPPED, &area, text.data(), static_cast<UINT>(text.size()), nullptr);
}
