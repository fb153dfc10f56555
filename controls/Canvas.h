// TCanvas: drawing for a painted control while it paints: a brush for
// fills, a pen for lines, a font for text, bevels, clipped text, and text
// measurement in the canvas's font.
#pragma once

#include <memory>
#include <string_view>

#include "classes/Font.h"
#include "classes/Graphics.h"
#include "controls/Geometry.h"
#include "controls/KeptFonts.h"
#include "controls/WidgetSet.h"

// A font as the widget set takes it.
TFontDesc FontDescOf(const TFont& font);

enum TBrushStyle { bsSolid, bsClear };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TPen {
  TColor Color = clBlack;
};

class TCanvas {
 public:
  TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush Brush;
  TPen Pen;
  // The canvas follows its font through the font's OnChange, which is
  // therefore the canvas's own.
  TFont& Font() { return Font_; }

  // True while the control paints; drawing outside a paint does nothing.
  bool CanDraw() const { return Native_ != nullptr; }
  TRect ClipRect() const;
  void SetClipRect(const TRect& rect);

  void FillRect(const TRect& rect);
  // One-pixel frame in the brush's colour.
  void FrameRect(const TRect& rect);
  void MoveTo(int x, int y) { PenPos_ = {x, y}; }
  // A line in the pen's colour up to, not including, (x, y).
  void LineTo(int x, int y);
  // A raised or sunken edge `width` pixels wide just inside `rect`, which is
  // then narrowed to the area inside it.
  void Frame3D(TRect& rect, TColor topLeft, TColor bottomRight, int width);

  // Text at x, y; with a solid brush its box is filled first.
  void TextOut(int x, int y, std::string_view text);
  // `rect` filled with the brush (unless clear), the text drawn at x, y and
  // cut at the rectangle.
  void TextRect(const TRect& rect, int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  // The widget set's font for Font, which text is measured and drawn with;
  // made again only once Font describes another face, size or style.
  const std::shared_ptr<TNativeFont>& NativeFont() const;
  // The same for another font, from the fonts this canvas keeps: a control
  // measures text with the font it draws it with.
  const std::shared_ptr<TNativeFont>& NativeFontOf(const TFont& font) const;

  // The control's paint binds the native canvas for its duration.
  void Attach(TNativeCanvas* native) { Native_ = native; }

 private:
  // Fonts kept: a paint that goes back and forth between a few (titles
  // and cells) makes each of them once.
  static constexpr size_t KeptFonts = 4;

  TNativeCanvas* Native_ = nullptr;
  TFont Font_;
  TPoint PenPos_;
  // Fonts made for this canvas; the latest is Font's own while
  // FontCurrent_ holds.
  mutable TKeptFonts Fonts_{KeptFonts, [](const TFontDesc& desc) { return WidgetSet().CreateFont(desc); }};
  mutable bool FontCurrent_ = false;
};
