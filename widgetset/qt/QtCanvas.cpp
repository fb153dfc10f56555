// TQtCanvas: fills, one-pixel lines and clipped text on a QPainter.
#include "widgetset/qt/QtCanvas.h"

#include "widgetset/qt/QtFont.h"
#include "widgetset/qt/QtText.h"

namespace {
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

TRect Intersect(const TRect& a, const TRect& b) {
  return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
              std::min(a.Bottom, b.Bottom));
}
}  // namespace

TQtCanvas::TQtCanvas(QPainter& painter, const TRect& clip) : Painter_(painter), Clip_(clip) {
  Painter_.setRenderHint(QPainter::Antialiasing, false);
  SetClipRect(clip);
}

void TQtCanvas::SetClipRect(const TRect& rect) {
  Clip_ = rect;
  Painter_.setClipRect(ToQRect(rect));
}

void TQtCanvas::FillRect(const TRect& rect, TColorRef color) {
  if (rect.IsEmpty()) return;
  Painter_.fillRect(ToQRect(rect), ToQColor(color));
}

void TQtCanvas::Line(TPoint from, TPoint to, TColorRef color) {
  if (from == to) return;
  // The end point is left out; QPainter draws it, so stop one pixel short.
  const int dx = (to.X > from.X) - (to.X < from.X);
  const int dy = (to.Y > from.Y) - (to.Y < from.Y);
  Painter_.setPen(QPen(ToQColor(color), 0));
  Painter_.drawLine(from.X, from.Y, to.X - dx, to.Y - dy);
}

void TQtCanvas::TextOut(int x, int y, std::string_view text, const TNativeFont& font, TColorRef color,
                        const TRect& clip) {
  // Fonts of another widget set's making are made again here.
  const auto* qtFont = dynamic_cast<const TQtFont*>(&font);
  if (!qtFont) return TextOut(x, y, text, TQtFont(font.Desc()), color, clip);
  const TRect area = Intersect(clip, Clip_);
  if (area.IsEmpty() || text.empty()) return;
  Narrow(area);
  Painter_.setFont(qtFont->Font());
  Painter_.setPen(ToQColor(color));
  Painter_.drawStaticText(x, y, qtFont->Shaped(text).Text);
  Widen(area);
}

// Only the clip and the font differ from what the other drawing uses, and
// lines set their own pen: no save and restore of the whole state.
void TQtCanvas::Narrow(const TRect& area) {
  if (area != Clip_) Painter_.setClipRect(ToQRect(area));
}

void TQtCanvas::Widen(const TRect& area) {
  if (area != Clip_) Painter_.setClipRect(ToQRect(Clip_));
}
