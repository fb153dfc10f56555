// TQtFont: a QFont with its metrics, made once.
#include "widgetset/qt/QtFont.h"

#include "widgetset/qt/QtText.h"

TQtFont::TQtFont(const TFontDesc& desc)
    : Desc_(desc),
      Font_(ToQFont(desc)),
      FontMetrics_(Font_),
      Metrics_{FontMetrics_.height(), FontMetrics_.horizontalAdvance(QLatin1Char('0'))},
      Ascent_(FontMetrics_.ascent()) {}

int TQtFont::TextWidth(std::string_view text) const {
  return text.empty() ? 0 : FontMetrics_.horizontalAdvance(ToQString(text));
}
