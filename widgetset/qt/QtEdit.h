// A native edit: a QLineEdit, so input methods, selection, undo and the
// clipboard come with it. Text crosses through the code page conversion.
#pragma once

#include <QLineEdit>
#include <QValidator>

#include "controls/Typing.h"
#include "widgetset/qt/QtNative.h"

class TQtEdit final : public TQtNative<QLineEdit, TNativeEdit> {
 public:
  TQtEdit(QWidget* parent, TNativeEvents& events);

  void SetColor(TColorRef color) override;
  void SetFont(const TFontDesc& font, TColorRef color) override;
  void SetText(const AnsiString& text) override;
  AnsiString Text() const override;
  void SetSelection(int start, int length) override;
  void GetSelection(int& start, int& length) const override;
  void SetReadOnly(bool readOnly) override;
  void SetMaxLength(int maxLength) override;
  void SetPasswordChar(char passwordChar) override;
  void SetCharCase(TNativeEditCase charCase) override;
  void SetBorder(bool border) override;
  void SetHideSelection(bool hide) override;

  // Where the caret is drawn, in the edit's coordinates.
  QRect CaretRect() const { return cursorRect(); }

 protected:
  bool event(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  // Holds the text to what typing may make of it, the caret staying where
  // it was typed.
  class TInputValidator final : public QValidator {
   public:
    TEditTyping Typing;
    State validate(QString& input, int& pos) const override;
  };

  void TextChangedByQt(const QString& text);
  void UpdateSelectionColors();
  // Qt counts in UTF-16 units, our callers in bytes of the ANSI text.
  int ToUtf16Index(int byteIndex) const;
  int ToByteIndex(int utf16Index) const;

  TInputValidator Validator_;
  bool Pushing_ = false;   // a SetText is under way: its echo is not a change by hand
  bool HideSelection_ = true;
};
