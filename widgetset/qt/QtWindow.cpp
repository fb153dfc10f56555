// TQtWindow: outer-frame placement, close requests and activation.
#include "widgetset/qt/QtWindow.h"

#include <QCloseEvent>
#include <QScopedValueRollback>

#include "widgetset/qt/QtInput.h"

TQtWindow::TQtWindow(TNativeEvents& events) : TQtNative(events, nullptr, Qt::Window) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void TQtWindow::SetBounds(const TRect& frame) {
  Frame_ = frame;
  ApplyFrame();
}

void TQtWindow::ApplyFrame() {
  QScopedValueRollback<bool> placing(Placing_, true);
  const QSize thickness = frameGeometry().size() - size();
  move(Frame_.Left, Frame_.Top);
  resize(std::max(0, Frame_.Width() - thickness.width()), std::max(0, Frame_.Height() - thickness.height()));
}

void TQtWindow::SetCaption(const AnsiString& caption) { setWindowTitle(ToQString(caption)); }

void TQtWindow::Activate() {
  raise();
  activateWindow();
}

TRect TQtWindow::FrameBounds() const {
  const QRect g = frameGeometry();
  return Bounds(g.x(), g.y(), g.width(), g.height());
}

bool TQtWindow::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress && DeliverKeyPress(Events(), *static_cast<QKeyEvent*>(e))) return true;
  if (e->type() == QEvent::WindowActivate) Events().NativeActivated();
  return QWidget::event(e);
}

void TQtWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Events().NativeResized(width(), height());
  if (!Placing_) Events().NativeFrameMoved(FrameBounds());
}

void TQtWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (!Placing_) Events().NativeFrameMoved(FrameBounds());
}

void TQtWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ApplyFrame();
}

void TQtWindow::closeEvent(QCloseEvent* e) {
  if (Events().NativeCloseQuery()) e->accept(); else e->ignore();
}

void TQtWindow::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  Events().NativeFocusIn(ToFocusCause(*e));
}
