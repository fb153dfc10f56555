// An entry of a popup menu as assistive technology reads it: its caption,
// its state as the menu shows it, and its keys as a key binding
// "mnemonic;path;accelerator", the form screen readers parse and whose
// last part they speak (the toolkit's own entry gives the key text alone,
// which readers take for the first part and never say).
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

class TQtAccessibleMenuItem final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TQtAccessibleMenuItem(QMenu* menu, QAction* action);

  // Answers for an action that is an entry of a popup menu; installed once
  // the application exists.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);

  // QAccessibleInterface
  bool isValid() const override { return Menu_ && Action_; }
  QObject* object() const override;
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleActionInterface: pressing the entry chooses it.
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

 private:
  QPointer<QMenu> Menu_;
  QPointer<QAction> Action_;
};
