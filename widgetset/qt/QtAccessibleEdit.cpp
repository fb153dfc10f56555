// TQtAccessibleEdit: the line edit's text, caret and selection through
// Qt's accessibility interfaces.
#include "widgetset/qt/QtAccessibleEdit.h"

#include <QFontMetrics>

#include "controls/TextBoundaries.h"

#include "widgetset/qt/QtEdit.h"

TQtAccessibleEdit::TQtAccessibleEdit(TQtEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

QAccessibleInterface* TQtAccessibleEdit::Factory(const QString&, QObject* object) {
  // Null for any other object leaves it to the factories Qt asks next.
  auto* edit = dynamic_cast<TQtEdit*>(object);
  return edit ? new TQtAccessibleEdit(edit) : nullptr;
}

TQtEdit* TQtAccessibleEdit::Edit() const { return static_cast<TQtEdit*>(widget()); }

QString TQtAccessibleEdit::Shown() const { return Edit()->displayText(); }

QString TQtAccessibleEdit::text(QAccessible::Text t) const {
  // The value is the displayed text, so a password edit gives its echo characters and not what was
  // typed.
  if (t == QAccessible::Value) return Shown();
  return QAccessibleWidget::text(t);
}

QAccessible::State TQtAccessibleEdit::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  // Exactly one of the two is set here, so a reader can tell a field to type in from one to read.
  if (Edit()->isReadOnly()) s.readOnly = true;
  else s.editable = true;
  // Any echo mode but the normal one counts, including the one that shows nothing.
  if (Edit()->echoMode() != QLineEdit::Normal) s.passwordEdit = true;
  s.selectableText = true;
  return s;
}

void* TQtAccessibleEdit::interface_cast(QAccessible::InterfaceType type) {
  // The cast matters: the text interface is a second base at its own address inside the object,
  // and the caller gets only a void pointer to it.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

void TQtAccessibleEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // Only selection 0 can exist. For another index, or with nothing selected, both offsets stay 0.
  if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
  *startOffset = Edit()->selectionStart();
  *endOffset = Edit()->selectionEnd();
}

int TQtAccessibleEdit::selectionCount() const { return Edit()->hasSelectedText() ? 1 : 0; }

// The edit holds a single selection, so adding one replaces the one it has.
void TQtAccessibleEdit::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void TQtAccessibleEdit::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) Edit()->deselect();
}

void TQtAccessibleEdit::setSelection(int selectionIndex, int startOffset, int endOffset) {
  // Qt wants a start and a length: offsets 2 to 5 become start 2, length 3.
  if (selectionIndex == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
}

int TQtAccessibleEdit::cursorPosition() const { return Edit()->cursorPosition(); }

void TQtAccessibleEdit::setCursorPosition(int position) { Edit()->setCursorPosition(position); }

QString TQtAccessibleEdit::text(int startOffset, int endOffset) const {
  if (startOffset > endOffset) return {};
  // The end offset is exclusive, and mid() stops at the end of the text: 2 to 5 of "abcdef" gives
  // "cde", 4 to 9 gives "ef".
  return Shown().mid(startOffset, endOffset - startOffset);
}

int TQtAccessibleEdit::characterCount() const { return static_cast<int>(Shown().size()); }

// Measured from the caret, the one place in the text Qt tells.
QRect TQtAccessibleEdit::characterRect(int offset) const {
  const QString shown = Shown();
  // The place after the last character has no rectangle, though the caret can stand there.
  if (offset < 0 || offset >= shown.size()) return {};
  const QFontMetrics metrics(Edit()->font());
  const int caret = Edit()->cursorPosition();
  const QRect caretRect = Edit()->CaretRect();
  // The middle of the caret's rectangle is taken as the x where the character after the caret
  // begins.
  int x = caretRect.center().x();
  // Adds the width of the text between caret and character, or subtracts it when the character
  // lies before. With the caret at 3, offset 5 adds characters 3 and 4, and offset 1 subtracts
  // characters 1 and 2.
  if (offset >= caret) x += metrics.horizontalAdvance(shown.mid(caret, offset - caret));
  else x -= metrics.horizontalAdvance(shown.mid(offset, caret - offset));
  const QRect local(x, caretRect.top(), metrics.horizontalAdvance(shown.at(offset)), caretRect.height());
  return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
}

int TQtAccessibleEdit::offsetAtPoint(const QPoint& point) const {
  return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
}

void TQtAccessibleEdit::scrollToSubstring(int startIndex, int endIndex) {
  // Moving the caret is what scrolls the edit. The start goes last so that it ends up in view; the
  // caret stays there afterwards.
  Edit()->setCursorPosition(endIndex);
  Edit()->setCursorPosition(startIndex);
}

// One run over the whole text, in the edit's font.
QString TQtAccessibleEdit::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  const QFont font = Edit()->font();
  QString runs = QStringLiteral("font-family:\"%1\";").arg(font.family());
  // A font sized in pixels reports a point size of -1, so the pixel size is tried next; with
  // neither, the size is left out.
  if (font.pointSizeF() > 0) runs += QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
  else if (font.pixelSize() > 0) runs += QStringLiteral("font-size:%1px;").arg(font.pixelSize());
  return runs;
}

namespace {

TTextBoundary BoundaryOf(QAccessible::TextBoundaryType type) {
  switch (type) {
    case QAccessible::CharBoundary: return TTextBoundary::Character;
    case QAccessible::WordBoundary: return TTextBoundary::Word;
    case QAccessible::SentenceBoundary: return TTextBoundary::Sentence;
    case QAccessible::ParagraphBoundary: return TTextBoundary::Paragraph;
    case QAccessible::LineBoundary: return TTextBoundary::Line;
    case QAccessible::NoBoundary: return TTextBoundary::None;
  }
  // Reached only by a value outside the enumerators above.
  return TTextBoundary::None;
}

using TSegmentFinder = TTextSegment (*)(std::u16string_view, TTextBoundary, int);

QString SegmentText(const QString& shown, TSegmentFinder find, int offset, QAccessible::TextBoundaryType type,
                    int* startOffset, int* endOffset) {
  // The view borrows the buffer of shown and copies nothing. Both count UTF-16 units, so the
  // offsets found in one hold in the other.
  const std::u16string_view text(reinterpret_cast<const char16_t*>(shown.utf16()), shown.size());
  const TTextSegment segment = find(text, BoundaryOf(type), offset);
  *startOffset = segment.Start;
  *endOffset = segment.End;
  // The offsets are reported even when the segment is empty and the text is null.
  return segment.Empty() ? QString() : shown.mid(segment.Start, segment.End - segment.Start);
}

}  // namespace

QString TQtAccessibleEdit::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
  // This method and the next two differ only in the finder they pass; the offsets all refer to the
  // displayed text.
  return SegmentText(Shown(), &TextSegmentBefore, offset, boundaryType, startOffset, endOffset);
}

QString TQtAccessibleEdit::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
  return SegmentText(Shown(), &TextSegmentAfter, offset, boundaryType, startOffset, endOffset);
}

QString TQtAccessibleEdit::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const {
  return SegmentText(Shown(), &TextSegmentAt, offset, boundaryType, startOffset, endOffset);
}
