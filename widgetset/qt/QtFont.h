// A font the Qt widget set makes once per font change: the QFont and its
// metrics, kept for every measurement and every text drawn with it.
#pragma once

#include <QFont>
#include <QFontMetrics>

#include "controls/WidgetSet.h"

class TQtFont final : public TNativeFont {
 public:
  explicit TQtFont(const TFontDesc& desc);

  const TFontDesc& Desc() const override { return Desc_; }
  TTextMetrics Metrics() const override { return Metrics_; }
  int TextWidth(std::string_view text) const override;

  const QFont& Font() const { return Font_; }
  // From the top of a line of text down to its baseline.
  int Ascent() const { return Ascent_; }

 private:
  TFontDesc Desc_;
  QFont Font_;
  QFontMetrics FontMetrics_;
  TTextMetrics Metrics_;
  int Ascent_;
};
