// Drawing through a QPainter for a painted control's paint event.
#pragma once

#include <QPainter>

#include "controls/WidgetSet.h"

class TQtCanvas final : public TNativeCanvas {
 public:
  TQtCanvas(QPainter& painter, const TRect& clip);

  TRect ClipRect() const override { return Clip_; }
  void SetClipRect(const TRect& rect) override;
  void FillRect(const TRect& rect, TColorRef color) override;
  void Line(TPoint from, TPoint to, TColorRef color) override;
  void TextOut(int x, int y, std::string_view text, const TNativeFont& font, TColorRef color,
               const TRect& clip) override;

 private:
  // Text is drawn only inside `area`, which lies inside the canvas's clip
  // rectangle; the clip is that rectangle again afterwards.
  void Narrow(const TRect& area);
  void Widen(const TRect& area);

  QPainter& Painter_;
  TRect Clip_;
};
