// The application's accessibility events, passed on to the platform's
// bridge as the focus decides.
#include "widgetset/qt/QtAccessibleFocus.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include "widgetset/qt/QtAccessibleDescription.h"
#include "widgetset/qt/QtAccessibleTable.h"

namespace {

void Filter(QAccessibleEvent* event);

// Qt hands an event to the platform only while no handler is installed.
void PassOn(QAccessibleEvent* event) {
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&Filter);
}

// The widget whose focus was announced last, and an edit whose caret and
// selection wait for its focus to be announced.
QPointer<QWidget>& AnnouncedFocus() {
  static QPointer<QWidget> widget;
  return widget;
}
QPointer<QLineEdit>& Waiting() {
  static QPointer<QLineEdit> edit;
  return edit;
}

bool IsTextEvent(QAccessible::Event type) {
  switch (type) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
      return true;
    default:
      return false;
  }
}

// The caret and selection of an edit as they stand.
void TellCaretAndSelection(QLineEdit* edit) {
  if (edit->hasSelectedText()) {
    QAccessibleTextSelectionEvent selection(edit, edit->selectionStart(), edit->selectionEnd());
    selection.setCursorPosition(edit->cursorPosition());
    PassOn(&selection);
  } else {
    QAccessibleTextCursorEvent caret(edit, edit->cursorPosition());
    PassOn(&caret);
  }
}

void AnnounceFocus(QAccessibleEvent* event) {
  // Qt's own focus on a table with a current cell: the table's announcer
  // has told the focus on the cell already.
  auto* table = dynamic_cast<TQtAccessibleTable*>(event->accessibleInterface());
  if (table && table->CurrentCell() && event->child() < 0) return;
  PassOn(event);
  AnnouncedFocus() = QApplication::focusWidget();
  QLineEdit* edit = Waiting();
  if (edit && edit == AnnouncedFocus() && edit->hasFocus()) {
    Waiting() = nullptr;
    TellCaretAndSelection(edit);
  }
}

// While our popup menu is up, the window it belongs to is active all along
// to the user; the window system may still take the activation away and
// give it back as the popup takes the keyboard.
int MenusUp = 0;

bool IsWindowActivation(QAccessibleEvent* event) {
  if (event->type() != QAccessible::StateChanged) return false;
  const auto* change = static_cast<QAccessibleStateChangeEvent*>(event);
  QAccessibleInterface* object = event->accessibleInterface();
  return change->changedStates().active && object && object->role() == QAccessible::Window;
}

void Filter(QAccessibleEvent* event) {
  if (MenusUp > 0 && IsWindowActivation(event)) return;
  if (event->type() == QAccessible::Focus) {
    AnnounceFocus(event);
    return;
  }
  if (event->type() == QAccessible::DescriptionChanged && TellDescriptionChanged(event->accessibleInterface()))
    return;
  if (IsTextEvent(event->type())) {
    if (auto* edit = qobject_cast<QLineEdit*>(event->object())) {
      if (!edit->hasFocus()) return;
      if (edit != AnnouncedFocus()) {
        Waiting() = edit;
        return;
      }
    }
  }
  PassOn(event);
}

}  // namespace

void InstallAccessibleFocusFilter() { QAccessible::installUpdateHandler(&Filter); }

TMenuUp::TMenuUp() { ++MenusUp; }

TMenuUp::~TMenuUp() { --MenusUp; }
