// Text, colours, fonts and pointer shapes at the Qt edge: AnsiString (code
// page 950) to QString and back, resolved colours to QColor, font
// descriptions to QFont, cursors to Qt's pointer shapes.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "controls/WidgetSet.h"

QString ToQString(std::string_view ansi);
AnsiString FromQString(const QString& text);
// A QString's own UTF-16 units, valid while the string is.
inline std::u16string_view ToUtf16(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

inline QColor ToQColor(TColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QFont ToQFont(const TFontDesc& font);

// The nearest Qt pointer shape; the default shape for any it lacks.
Qt::CursorShape ToQCursor(TCursor cursor);
