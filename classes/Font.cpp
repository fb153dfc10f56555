// TFont: settings, the point/pixel conversion, change notification, and the
// font's published sub-properties (Font.Name, Font.Height, ...).
#include "classes/Font.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Publishes the font's settings to the class registry and keeps them. Each setter compares with
// the stored value first, so Changed(), and through it OnChange, runs only when a setting really
// differs. Height is what is stored; Size is worked out from it at PixelsPerInch_ in both
// directions.
static const TRegisterClass<TFont, TPersistent> FontClass("TFont", [](TClassBuilder<TFont>& c) {
  c.Integer("Charset", &TFont::Charset, &TFont::SetCharset).Idents(CharsetIdents);
  c.Integer("Color", &TFont::Color, &TFont::SetColor).Idents(ColorIdents);
  c.Integer("Height", &TFont::Height, &TFont::SetHeight);
  c.String("Name", &TFont::Name, &TFont::SetName);
  c.Enum("Pitch", FontPitchIdents, &TFont::Pitch, &TFont::SetPitch, fpDefault);
  c.Integer("Size", &TFont::Size, &TFont::SetSize).NotStored();
  c.Set("Style", FontStyleIdents, &TFont::Style, &TFont::SetStyle);
});

namespace {

// A pixel or point count rounded to the nearest integer, halves away from
// zero, and held within an int: a huge Size read from a form description
// must not overflow.
int RoundToInt(double value) {
  // Height 0 at a resolution of 0 gives 0/0, which std::clamp would let through, and converting
  // NaN to int is undefined.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::round(std::clamp(value, double(INT_MIN), double(INT_MAX))));
}

}  // namespace

TFont::TFont() = default;

void TFont::Assign(const TFont& source) {
  // PixelsPerInch_ is neither compared nor copied, so after a copy the same Height can read as
  // another Size.
  if (&source == this || SameAs(source)) return;
  Name_ = source.Name_;
  Height_ = source.Height_;
  Charset_ = source.Charset_;
  Color_ = source.Color_;
  Style_ = source.Style_;
  Pitch_ = source.Pitch_;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return Name_ == other.Name_ && Height_ == other.Height_ && Charset_ == other.Charset_ &&
         Color_ == other.Color_ && Style_ == other.Style_ && Pitch_ == other.Pitch_;
}

void TFont::SetName(const AnsiString& name) {
  if (name.empty() || Name_ == name) return;
  Name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (Height_ == height) return;
  Height_ = height;
  Changed();
}

// Height -11 at 96 pixels per inch gives 11 * 72 / 96 = 8.25, so 8; a positive Height gives a
// negative Size.
int TFont::Size() const { return RoundToInt(-static_cast<double>(Height_) * 72 / PixelsPerInch_); }

// Size 8 at 96 gives -10.67, stored as Height -11.
void TFont::SetSize(int size) { SetHeight(RoundToInt(-static_cast<double>(size) * PixelsPerInch_ / 72)); }

void TFont::SetCharset(TFontCharset charset) {
  if (Charset_ == charset) return;
  Charset_ = charset;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (Color_ == color) return;
  Color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (Style_ == style) return;
  Style_ = style;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (Pitch_ == pitch) return;
  Pitch_ = pitch;
  Changed();
}

void TFont::Changed() { OnChange_(this); }
