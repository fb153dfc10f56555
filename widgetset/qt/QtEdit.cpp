// TQtEdit: the line edit's text, selection and settings, and its events.
#include "widgetset/qt/QtEdit.h"

#include <QSignalBlocker>

#include "rtl/ScopeExit.h"
#include "widgetset/qt/QtInput.h"

// Joins a Qt line edit to a receiver of native events: settings and text from the program go down
// to QLineEdit, while keys, mouse, focus and typed text go up through Events(). Positions are byte
// offsets outside and UTF-16 indexes inside Qt, so selections are converted both ways. Input
// passes the validator, which works from the settings in Validator_.Typing. Pushing_ marks text
// set by the program, and the selection colours are worked out again when the focus, a colour or
// the hide setting changes.
TQtEdit::TQtEdit(QWidget* parent, TNativeEvents& events) : TQtNative(events, parent) {
  setFocusPolicy(Qt::ClickFocus);
  setValidator(&Validator_);
  connect(this, &QLineEdit::textChanged, this, &TQtEdit::TextChangedByQt);
  UpdateSelectionColors();
}

QValidator::State TQtEdit::TInputValidator::validate(QString& input, int& pos) const {
  // The case is turned first, so that the check below sees the text as it will be kept.
  Typing.TurnCase(input, [](QString& text) { text = text.toUpper(); }, [](QString& text) { text = text.toLower(); });
  const std::optional<AnsiString> ansi = Typing.Held(ToUtf16(input), 0);
  // Invalid makes the line edit refuse the change and keep its former text.
  if (!ansi) return Invalid;
  const QString held = ToQString(*ansi);
  if (held != input) {
    // The caret follows the converted text: if the part before it comes back one unit shorter,
    // position 5 becomes 4.
    pos = static_cast<int>(ToQString(FromQString(input.left(pos))).size());
    input = held;
  }
  return Acceptable;
}

void TQtEdit::SetColor(TColorRef color) {
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(color));
  setPalette(p);
  // A hidden selection is painted in the base colour, so it has to follow the new one.
  UpdateSelectionColors();
}

void TQtEdit::SetFont(const TFontDesc& font, TColorRef color) {
  setFont(ToQFont(font));
  QPalette p = palette();
  p.setColor(QPalette::Text, ToQColor(color));
  setPalette(p);
  UpdateSelectionColors();
}

void TQtEdit::TextChangedByQt(const QString& text) {
  if (!Pushing_) Events().NativeTextChanged(FromQString(text));
}

void TQtEdit::SetText(const AnsiString& text) {
  // setText emits textChanged before it returns; the flag keeps the program's own text from being
  // reported to it as a change.
  const auto pushing = ScopedValue(Pushing_, true);
  setText(ToQString(text));
}

AnsiString TQtEdit::Text() const { return FromQString(text()); }

int TQtEdit::ToUtf16Index(int byteIndex) const { return Utf16IndexOf(Text(), byteIndex); }

int TQtEdit::ToByteIndex(int utf16Index) const { return ByteIndexOf(ToUtf16(text()), utf16Index); }

void TQtEdit::SetSelection(int start, int length) {
  const int from = ToUtf16Index(start);
  // The end is converted as a position of its own, since bytes and units need not match: a
  // character of two bytes and one unit, selected by start 0 and length 2, gives 0 to 1.
  const int to = ToUtf16Index(start + length);
  setSelection(from, to - from);
}

void TQtEdit::GetSelection(int& start, int& length) const {
  // Without a selection selectionStart() is -1, so the caret stands in, with length 0.
  if (!hasSelectedText()) {
    start = ToByteIndex(cursorPosition());
    length = 0;
    return;
  }
  start = ToByteIndex(selectionStart());
  length = ToByteIndex(selectionEnd()) - start;
}

void TQtEdit::SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

// The limit counts bytes, while QLineEdit's own maxLength counts characters, so it is left to the
// validator.
void TQtEdit::SetMaxLength(int maxLength) { Validator_.Typing.MaxBytes = maxLength; }

void TQtEdit::SetPasswordChar(char passwordChar) {
  setEchoMode(passwordChar ? QLineEdit::Password : QLineEdit::Normal);
}

// Takes effect at the next validation; text already in the edit is not converted here.
void TQtEdit::SetCharCase(TNativeEditCase charCase) { Validator_.Typing.Case = charCase; }

void TQtEdit::SetBorder(bool border) { setFrame(border); }

void TQtEdit::SetHideSelection(bool hide) {
  HideSelection_ = hide;
  UpdateSelectionColors();
}

// A line edit draws its selection whether it has the focus or not, in the
// colours of the window's state; hiding it while the focus is elsewhere
// means painting it in the colours of plain text until the focus comes back.
void TQtEdit::UpdateSelectionColors() {
  QPalette p = palette();
  // A default palette carries the application's colours, needed to bring the highlight back once p
  // holds the hiding ones.
  const QPalette defaults;
  const bool hidden = HideSelection_ && !hasFocus();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Highlight,
               hidden ? p.color(group, QPalette::Base) : defaults.color(group, QPalette::Highlight));
    p.setColor(group, QPalette::HighlightedText,
               hidden ? p.color(group, QPalette::Text) : defaults.color(group, QPalette::HighlightedText));
  }
  if (p != palette()) setPalette(p);
}

bool TQtEdit::event(QEvent* e) {
  // A key the receiver has taken stops here; a key release goes on to Qt in any case.
  if (e->type() == QEvent::KeyPress && DeliverKeyDown(Events(), *static_cast<QKeyEvent*>(e))) return true;
  if (e->type() == QEvent::KeyRelease) DeliverKeyUp(Events(), *static_cast<QKeyEvent*>(e));
  return QLineEdit::event(e);
}

void TQtEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  UpdateSelectionColors();
  Events().NativeFocusIn(ToFocusCause(*e));
}

// Our edits keep their selection when the focus leaves (HideSelection only
// decides whether it shows meanwhile); Qt's line edit drops it, so it is put
// back.
void TQtEdit::focusOutEvent(QFocusEvent* e) {
  // Read before Qt's handler runs, which may drop the selection. With none, start is -1 and
  // nothing is put back.
  const int start = selectionStart();
  const qsizetype length = selectedText().size();
  const bool caretAtStart = cursorPosition() == start;
  QLineEdit::focusOutEvent(e);
  if (start >= 0 && length > 0 && !hasSelectedText()) {
    // Putting the selection back is no change by the user, so its signals are held.
    const QSignalBlocker quiet(this);
    // A negative length puts the caret at the left end: 2 to 6 with the caret at 2 is restored as
    // start 6, length -4.
    if (caretAtStart) setSelection(start + int(length), -int(length));
    else setSelection(start, int(length));
  }
  UpdateSelectionColors();
  Events().NativeFocusOut();
}

void TQtEdit::mousePressEvent(QMouseEvent* e) {
  // Qt goes first, so the receiver finds the caret and selection as the click left them.
  QLineEdit::mousePressEvent(e);
  DeliverMouseDown(Events(), *e, false);
}

void TQtEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  QLineEdit::mouseDoubleClickEvent(e);
  DeliverMouseDown(Events(), *e, true);
}

void TQtEdit::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  DeliverMouseUp(Events(), *e);
}

void TQtEdit::mouseMoveEvent(QMouseEvent* e) {
  QLineEdit::mouseMoveEvent(e);
  DeliverMouseMove(Events(), *e);
}
