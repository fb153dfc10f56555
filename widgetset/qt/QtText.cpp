// Conversions between our text, colours, fonts and cursors and Qt's.
#include "widgetset/qt/QtText.h"

#include <algorithm>
#include <cstdlib>

QString ToQString(std::string_view ansi) {
  const std::u16string utf16 = AnsiToUtf16(ansi);
  return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size()));
}

AnsiString FromQString(const QString& text) {
  return Utf16ToAnsi(ToUtf16(text));
}

QFont ToQFont(const TFontDesc& font) {
  QFont f(ToQString(font.Name));
  // A negative height is the character height, which is what a pixel size
  // means to Qt; a positive cell height is close enough to it for the few
  // fonts stored that way.
  f.setPixelSize(std::max(1, std::abs(font.Height)));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.StrikeOut);
  return f;
}

Qt::CursorShape ToQCursor(TCursor cursor) {
  switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}
