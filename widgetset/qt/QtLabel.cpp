// TQtLabel: text through the code page conversion, never read as markup.
#include "widgetset/qt/QtLabel.h"

TQtLabel::TQtLabel(QWidget* parent, TNativeEvents& events) : TQtNative(events, parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setFocusPolicy(Qt::NoFocus);
}

void TQtLabel::SetText(const AnsiString& text) {
  const QString shown = ToQString(text);
  if (this->text() != shown) setText(shown);
}
