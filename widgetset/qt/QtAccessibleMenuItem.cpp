// TQtAccessibleMenuItem: a menu entry read from its action and its menu.
#include "widgetset/qt/QtAccessibleMenuItem.h"

#include <QAction>
#include <QMenu>

namespace {

// The caption without the "&" that marks its mnemonic ("&&" is an "&").
QString WithoutMnemonicMark(const QString& caption) {
  QString text;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // Skips the mark and keeps what follows, so "&&" leaves one "&": "&Save && E&xit" becomes
    // "Save & Exit". An "&" at the very end has nothing to mark and stays.
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    text += caption[i];
  }
  return text;
}

// The letter after a single "&", or nothing.
QString Mnemonic(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') return caption.mid(i + 1, 1);
    // Steps over the second "&" of a pair; otherwise "A&&B" would give B as its mnemonic.
    ++i;
  }
  return {};
}

}  // namespace

TQtAccessibleMenuItem::TQtAccessibleMenuItem(QMenu* menu, QAction* action) : Menu_(menu), Action_(action) {}

QAccessibleInterface* TQtAccessibleMenuItem::Factory(const QString&, QObject* object) {
  auto* action = qobject_cast<QAction*>(object);
  auto* menu = action ? qobject_cast<QMenu*>(action->parent()) : nullptr;
  // An entry that opens a submenu is left to Qt, as is an action whose parent is no menu.
  if (!menu || action->menu()) return nullptr;
  return new TQtAccessibleMenuItem(menu, action);
}

QObject* TQtAccessibleMenuItem::object() const { return Action_; }

// Menu and action are guarded pointers that turn null when Qt deletes the object, so each use here
// is preceded by a check.
QWindow* TQtAccessibleMenuItem::window() const { return Menu_ ? Menu_->windowHandle() : nullptr; }

QAccessibleInterface* TQtAccessibleMenuItem::parent() const {
  return Menu_ ? QAccessible::queryAccessibleInterface(Menu_) : nullptr;
}

QString TQtAccessibleMenuItem::text(QAccessible::Text t) const {
  if (!isValid()) return {};
  switch (t) {
    case QAccessible::Name: return WithoutMnemonicMark(Action_->text());
    case QAccessible::Accelerator: return Action_->shortcut().toString(QKeySequence::NativeText);
    default: return {};
  }
}

QRect TQtAccessibleMenuItem::rect() const {
  if (!isValid()) return {};
  // The geometry is relative to the menu, while assistive technology expects screen coordinates.
  const QRect r = Menu_->actionGeometry(Action_);
  return QRect(Menu_->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role TQtAccessibleMenuItem::role() const {
  return isValid() && Action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State TQtAccessibleMenuItem::state() const {
  QAccessible::State s;
  // A reader may still hold this entry after its menu or action is gone; it is then told so, and
  // nothing else is read.
  if (!isValid()) {
    s.invalid = true;
    return s;
  }
  s.focusable = true;
  if (!Menu_->isVisible() || !Action_->isVisible()) s.invisible = true;
  if (!Action_->isEnabled()) s.disabled = true;
  // The menu's highlighted entry counts as the focused one, since entries are no widgets with a
  // focus of their own.
  if (Menu_->activeAction() == Action_) {
    s.focused = true;
    s.selected = true;
  }
  return s;
}

void* TQtAccessibleMenuItem::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList TQtAccessibleMenuItem::actionNames() const {
  // A disabled entry offers no action, in step with doAction, which ignores a press on one.
  return isValid() && Action_->isEnabled() ? QStringList{pressAction()} : QStringList{};
}

void TQtAccessibleMenuItem::doAction(const QString& actionName) {
  if (!isValid() || actionName != pressAction() || !Action_->isEnabled()) return;
  // As the keyboard chooses it: the menu closes with this entry chosen.
  Menu_->setActiveAction(Action_);
  Action_->activate(QAction::Trigger);
  Menu_->close();
}

QStringList TQtAccessibleMenuItem::keyBindingsForAction(const QString& actionName) const {
  if (!isValid() || actionName != pressAction()) return {};
  const QString accelerator = Action_->shortcut().toString(QKeySequence::NativeText);
  // "&Save" with Ctrl+S gives the mnemonic S and the accelerator Ctrl+S; the parts returned are
  // then S, an empty path and Ctrl+S.
  const QString mnemonic = Mnemonic(Action_->text());
  if (accelerator.isEmpty() && mnemonic.isEmpty()) return {};
  // The bridge joins the parts with ";"; no path: the menu is a popup.
  return {mnemonic, QString(), accelerator};
}
