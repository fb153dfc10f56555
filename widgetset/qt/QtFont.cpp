// TQtFont: a QFont with its metrics, made once, and the texts shaped in it.
#include "widgetset/qt/QtFont.h"

#include <QTransform>

#include "widgetset/qt/QtText.h"

TQtFont::TQtFont(const TFontDesc& desc)
    : Desc_(desc),
      Font_(ToQFont(desc)),
      FontMetrics_(Font_),
      Metrics_{FontMetrics_.height(), FontMetrics_.horizontalAdvance(QLatin1Char('0'))} {}

const TQtFont::TShapedText& TQtFont::Shaped(std::string_view text) const {
  return Shaped_.Find(text, [this](std::string_view t) { return Shape(t); });
}

TQtFont::TShapedText TQtFont::Shape(std::string_view text) const {
  const QString converted = ToQString(text);
  TShapedText shaped;
  shaped.Width = FontMetrics_.horizontalAdvance(converted);
  shaped.Text.setText(converted);
  // Markup in a cell is text like any other.
  shaped.Text.setTextFormat(Qt::PlainText);
  shaped.Text.setPerformanceHint(QStaticText::AggressiveCaching);
  shaped.Text.prepare(QTransform(), Font_);
  return shaped;
}
