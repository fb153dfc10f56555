// TQtWindow: outer-frame placement, close requests and activation.
#include "widgetset/qt/QtWindow.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QWindow>

#include "rtl/ScopeExit.h"
#include "widgetset/qt/QtInput.h"

TQtWindow::TQtWindow(TNativeEvents& events) : TQtNative(events, nullptr, Qt::Window) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

QAccessibleInterface* TQtWindow::AccessibleFactory(const QString&, QObject* object) {
  auto* window = dynamic_cast<TQtWindow*>(object);
  return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

void TQtWindow::SetBounds(const TRect& frame) {
  Placement_.SetFrame(frame);
  ApplyFrame();
}

void TQtWindow::ApplyFrame() {
  const auto placing = ScopedValue(Placing_, true);
  const TSize client = Placement_.Place(FrameMargins());
  resize(client.Width, client.Height);
  const TRect& frame = Placement_.Frame();
  if (QWindow* window = windowHandle()) window->setFramePosition(QPoint(frame.Left, frame.Top));
  else move(frame.Left, frame.Top);
}

TFrameMargins TQtWindow::FrameMargins() const {
  const QWindow* window = windowHandle();
  if (!window) return {};
  const QMargins m = window->frameMargins();
  return {m.left(), m.top(), m.right(), m.bottom()};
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
  if (e->type() == QEvent::KeyPress && DeliverKeyDown(Events(), *static_cast<QKeyEvent*>(e))) return true;
  if (e->type() == QEvent::WindowStateChange) Placement_.StateChanged(InNormalState());
  // The window system frames a window when it first shows it; place it
  // again once the frame's thickness is known. The move or resize that
  // brings the frame is the window system's, not the user's: the outer
  // bounds our code set stand.
  if ((e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize) && !Placing_ &&
      windowHandle() && Placement_.Configured(FrameMargins(), ClientSize())) {
    bool handled;
    {
      const auto placing = ScopedValue(Placing_, true);
      handled = QWidget::event(e);
    }
    ApplyFrame();
    // The form may have last heard of another frame (the maximized one the
    // window was first framed in); the events our own placing brings are
    // not reported.
    Events().NativeFrameMoved(Placement_.Frame());
    return handled;
  }
  if (e->type() == QEvent::WindowActivate) Events().NativeActivated();
  return QWidget::event(e);
}

void TQtWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Events().NativeResized(width(), height());
  if (!Placing_) FrameMovedByUser();
}

void TQtWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (!Placing_) FrameMovedByUser();
}

bool TQtWindow::InNormalState() const {
  return !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

void TQtWindow::FrameMovedByUser() {
  const TRect frame = FrameBounds();
  Placement_.Moved(frame, ClientSize());
  Events().NativeFrameMoved(frame);
}

void TQtWindow::closeEvent(QCloseEvent* e) {
  if (Events().NativeCloseQuery()) e->accept(); else e->ignore();
}

void TQtWindow::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  Events().NativeFocusIn(ToFocusCause(*e));
}
