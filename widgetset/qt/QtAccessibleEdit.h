// A native edit as assistive technology reads it: an editable text whose
// text interface gives the edit's text, caret and selection, its
// characters, words, sentences and lines (from our own boundaries: the
// toolkit's word search never returns in a run of Chinese characters), and
// one run of attributes over the whole text (a screen reader reads a text
// by its runs: a run of no length would cost it the last character).
#pragma once

#include <QAccessibleWidget>

class TQtEdit;

class TQtAccessibleEdit final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TQtAccessibleEdit(TQtEdit* edit);

  // Answers for our edits; installed once the application exists.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);

  // QAccessibleInterface
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;

 private:
  TQtEdit* Edit() const;
  // What the edit shows (a password edit: its echo characters).
  QString Shown() const;
};
