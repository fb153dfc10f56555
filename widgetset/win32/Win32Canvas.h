// Drawing with GDI into a painted control's device context while it paints.
#pragma once

#include "widgetset/win32/Win32Api.h"

class TWin32Font;
class TWin32WidgetSet;

class TWin32Canvas final : public TNativeCanvas {
 public:
  TWin32Canvas(HDC dc, const TRect& clip, TWin32WidgetSet& widgetSet);

  TRect ClipRect() const override { return Clip_; }
  void SetClipRect(const TRect& rect) override;
  void FillRect(const TRect& rect, TColorRef color) override;
  void Line(TPoint from, TPoint to, TColorRef color) override;
  void TextOut(int x, int y, std::string_view text, const TNativeFont& font, TColorRef color,
               const TRect& clip) override;

 private:
  void DrawWide(int x, int y, const std::wstring& text, const TWin32Font& font, TColorRef color,
                const TRect& clip);

  HDC DC_;
  TRect Clip_;
  TWin32WidgetSet& WidgetSet_;
  HFONT Selected_ = nullptr;  // the font last selected into DC_
};
