// TFont: the typeface, size, character set, colour and style a control
// draws its text with; tells its owner of every change through OnChange.
#pragma once

#include "classes/Component.h"
#include "classes/Events.h"
#include "classes/Graphics.h"

class TFont : public TPersistent {
 public:
  TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const char* ClassName() const override { return "TFont"; }

  // Takes every setting of `source`, telling OnChange once if any differed.
  void Assign(const TFont& source);
  // The same face, height, character set, colour, style and pitch.
  bool SameAs(const TFont& other) const;

  // The face; an empty name is ignored, a font always has one.
  const AnsiString& Name() const { return Name_; }
  void SetName(const AnsiString& name);
  // Character height in pixels; negative values leave out the internal
  // leading, as fonts are usually specified.
  int Height() const { return Height_; }
  void SetHeight(int height);
  // Size in points at PixelsPerInch, the same setting as Height.
  int Size() const;
  void SetSize(int size);
  TFontCharset Charset() const { return Charset_; }
  void SetCharset(TFontCharset charset);
  TColor Color() const { return Color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return Style_; }
  void SetStyle(TFontStyles style);
  TFontPitch Pitch() const { return Pitch_; }
  void SetPitch(TFontPitch pitch);

  // The resolution Size is measured at; changing it changes neither Height
  // nor anything drawn, so it does not notify.
  int PixelsPerInch() const { return PixelsPerInch_; }
  void SetPixelsPerInch(int pixelsPerInch) { PixelsPerInch_ = pixelsPerInch; }

  const TNotifyEvent& OnChange() const { return OnChange_; }
  void SetOnChange(TNotifyEvent onChange) { OnChange_ = std::move(onChange); }

 protected:
  virtual void Changed();

 private:
  AnsiString Name_ = "MS Sans Serif";
  int Height_ = -11;
  TFontCharset Charset_ = DEFAULT_CHARSET;
  TColor Color_ = clWindowText;
  TFontStyles Style_;
  TFontPitch Pitch_ = fpDefault;
  int PixelsPerInch_ = 96;
  TNotifyEvent OnChange_;
};
