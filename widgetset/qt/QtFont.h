// A font the Qt widget set makes once per font change: the QFont and its
// metrics, and the texts already measured and laid out in it, kept for
// every measurement and every text drawn with it.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QStaticText>

#include <string_view>

#include "controls/KeptTexts.h"
#include "controls/WidgetSet.h"

class TQtFont final : public TNativeFont {
 public:
  explicit TQtFont(const TFontDesc& desc);

  const TFontDesc& Desc() const override { return Desc_; }
  TTextMetrics Metrics() const override { return Metrics_; }
  int TextWidth(std::string_view text) const override { return Shaped(text).Width; }

  const QFont& Font() const { return Font_; }

  // A text converted, measured and laid out once: a grid draws the same
  // texts over and over, and shaping them is most of what drawing costs.
  struct TShapedText {
    int Width = 0;
    QStaticText Text;  // drawn with its top-left corner at the point given
  };
  const TShapedText& Shaped(std::string_view text) const;

 private:
  TShapedText Shape(std::string_view text) const;

  TFontDesc Desc_;
  QFont Font_;
  QFontMetrics FontMetrics_;
  TTextMetrics Metrics_;
  mutable TKeptTexts<TShapedText> Shaped_;
};
