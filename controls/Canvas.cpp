// TCanvas: fills, lines, bevels and text through the native canvas.
#include "controls/Canvas.h"

// Draws through the native canvas that Attach binds for a paint, and finds native fonts by
// description. A change to Font_ only clears FontCurrent_; the next NativeFont call looks the new
// description up in Fonts_. Colour is not part of the description, so the text methods pass it
// separately.
TFontDesc FontDescOf(const TFont& font) {
  TFontDesc d;
  d.Name = font.Name();
  d.Height = font.Height();
  d.Charset = font.Charset();
  d.Bold = font.Style().Contains(fsBold);
  d.Italic = font.Style().Contains(fsItalic);
  d.Underline = font.Style().Contains(fsUnderline);
  d.StrikeOut = font.Style().Contains(fsStrikeOut);
  return d;
}

TCanvas::TCanvas() {
  Font_.SetOnChange([this](TObject*) { FontCurrent_ = false; });
}

// FontCurrent_ is set after Find, so a failed lookup leaves it false and the next call tries
// again.
const std::shared_ptr<TNativeFont>& TCanvas::NativeFont() const {
  if (FontCurrent_) return Fonts_.Latest();
  // A change of colour alone finds the font it had.
  const std::shared_ptr<TNativeFont>& font = Fonts_.Find(FontDescOf(Font_));
  FontCurrent_ = true;
  return font;
}

// Looking up another font makes that one the latest in Fonts_, so FontCurrent_ must drop first or
// NativeFont would return the wrong font.
const std::shared_ptr<TNativeFont>& TCanvas::NativeFontOf(const TFont& font) const {
  if (&font == &Font_) return NativeFont();
  FontCurrent_ = false;
  return Fonts_.Find(FontDescOf(font));
}

TRect TCanvas::ClipRect() const { return Native_ ? Native_->ClipRect() : TRect{}; }

void TCanvas::SetClipRect(const TRect& rect) {
  if (Native_) Native_->SetClipRect(rect);
}

void TCanvas::FillRect(const TRect& rect) {
  if (Native_ && Brush.Style == bsSolid) Native_->FillRect(rect, ColorToRGB(Brush.Color));
}

// Draws with the brush's colour even when its style is bsClear. For (0, 0, 10, 5) the fills are
// rows 0 and 4 and columns 0 and 9.
void TCanvas::FrameRect(const TRect& r) {
  if (!Native_ || r.IsEmpty()) return;
  const TColorRef c = ColorToRGB(Brush.Color);
  Native_->FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1), c);
  Native_->FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), c);
  Native_->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom), c);
  Native_->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom), c);
}

void TCanvas::LineTo(int x, int y) {
  if (Native_) Native_->Line(PenPos_, {x, y}, ColorToRGB(Pen.Color));
  PenPos_ = {x, y};
}

// The bottomRight colour owns the top-right and bottom-left corners. With width 2, (0, 0, 10, 10)
// ends as (2, 2, 8, 8), also when nothing can be drawn.
void TCanvas::Frame3D(TRect& rect, TColor topLeft, TColor bottomRight, int width) {
  for (int i = 0; i < width && !rect.IsEmpty(); ++i) {
    if (Native_) {
      const TColorRef tl = ColorToRGB(topLeft);
      const TColorRef br = ColorToRGB(bottomRight);
      Native_->FillRect(Rect(rect.Left, rect.Top, rect.Right - 1, rect.Top + 1), tl);
      Native_->FillRect(Rect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom - 1), tl);
      Native_->FillRect(Rect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom), br);
      Native_->FillRect(Rect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom), br);
    }
    rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
  }
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (!Native_) return;
  const TNativeFont& font = *NativeFont();
  const TRect box = Bounds(x, y, font.TextWidth(text), font.Metrics().Height);
  FillRect(box);
  Native_->TextOut(x, y, text, font, ColorToRGB(Font_.Color()), box);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
  if (!Native_) return;
  FillRect(rect);
  Native_->TextOut(x, y, text, *NativeFont(), ColorToRGB(Font_.Color()), rect);
}

// Needs no bound native canvas, so text can be measured outside a paint.
int TCanvas::TextWidth(std::string_view text) const { return NativeFont()->TextWidth(text); }

int TCanvas::TextHeight(std::string_view) const { return NativeFont()->Metrics().Height; }
