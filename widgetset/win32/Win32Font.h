// A font the Win32 widget set makes once per font change: the GDI font,
// its metrics, and the widths of the texts already measured in it.
#pragma once

#include <string>
#include <string_view>

#include "controls/KeptTexts.h"
#include "widgetset/win32/Win32Api.h"

class TWin32Font final : public TNativeFont {
 public:
  explicit TWin32Font(const TFontDesc& desc);
  ~TWin32Font() override;
  TWin32Font(const TWin32Font&) = delete;
  TWin32Font& operator=(const TWin32Font&) = delete;

  const TFontDesc& Desc() const override { return Desc_; }
  TTextMetrics Metrics() const override { return Metrics_; }
  int TextWidth(std::string_view text) const override;

  HFONT Handle() const { return Font_; }
  // The text in UTF-16, converted once: a grid draws the same texts over
  // and over.
  const std::wstring& Wide(std::string_view text) const;

 private:
  struct TKept {
    std::wstring Wide;
    int Width = -1;  // not measured yet
  };
  TKept& Kept(std::string_view text) const;

  TFontDesc Desc_;
  HFONT Font_;
  TTextMetrics Metrics_;
  mutable TKeptTexts<TKept> Kept_;
};

// A memory device context for measuring, made once for the program.
HDC MeasuringDC();
