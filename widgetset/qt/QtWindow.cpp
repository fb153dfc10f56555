// TQtWindow: outer-frame placement, close requests and activation.
#include "widgetset/qt/QtWindow.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QScopedValueRollback>
#include <QWindow>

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
  Frame_ = frame;
  ApplyFrame();
}

void TQtWindow::ApplyFrame() {
  QScopedValueRollback<bool> placing(Placing_, true);
  QWindow* window = windowHandle();
  Margins_ = window ? window->frameMargins() : QMargins();
  if (Margins_.left() > 0 || Margins_.top() > 0) Framed_ = true;
  Placed_ = QSize(std::max(0, Frame_.Width() - Margins_.left() - Margins_.right()),
                  std::max(0, Frame_.Height() - Margins_.top() - Margins_.bottom()));
  resize(Placed_);
  if (window) window->setFramePosition(QPoint(Frame_.Left, Frame_.Top));
  else move(Frame_.Left, Frame_.Top);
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
  // The window system frames a window when it first shows it; place it
  // again once the frame's thickness is known. The move or resize that
  // brings the frame is the window system's, not the user's: the outer
  // bounds our code set stand.
  if ((e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize) && !Placing_ &&
      windowHandle() && NewFrame()) {
    bool handled;
    {
      QScopedValueRollback<bool> placing(Placing_, true);
      handled = QWidget::event(e);
    }
    ApplyFrame();
    // The form may have last heard of another frame (the maximized one the
    // window was first framed in); the events our own placing brings are
    // not reported.
    Events().NativeFrameMoved(Frame_);
    return handled;
  }
  if (e->type() == QEvent::WindowActivate) Events().NativeActivated();
  return QWidget::event(e);
}

bool TQtWindow::NewFrame() const {
  // The window system frames the window once, when it first shows it.
  // Later changes of the frame are its own doing, with the window's
  // geometry to go with them (a maximized window loses its borders and
  // gets them back when restored): placing the window again then would
  // undo what it did. So would placing a window it has maximized (or
  // minimized) as it first framed it: framing alone keeps the client
  // area's size, and word of the window's new state may come after the
  // new size.
  if (Framed_ || !InNormalState() || size() != Placed_) return false;
  // Where the client area sits inside the frame (left, top) is read as it
  // stands; the frame's right and bottom are worked out from the client's
  // size as last taken in, which lags behind while further sizes are on
  // their way (sent back to back, or a resize by the user's drag), and
  // would read as a frame of another thickness. Placing the window by such
  // a reading would give it a size nobody asked for, so only a frame that
  // moved the client area counts as new.
  const QMargins now = windowHandle()->frameMargins();
  return now.left() != Margins_.left() || now.top() != Margins_.top();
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
  // Kept, so that a frame that comes later keeps the window where the user
  // put it; a maximized window's frame is the window system's, no place to
  // put the window back to (and until the window is framed, a new size
  // may be a maximized one whose state is still on its way).
  const TRect frame = FrameBounds();
  if (InNormalState() && (Framed_ || size() == Placed_)) Frame_ = frame;
  Events().NativeFrameMoved(frame);
}

void TQtWindow::closeEvent(QCloseEvent* e) {
  if (Events().NativeCloseQuery()) e->accept(); else e->ignore();
}

void TQtWindow::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  Events().NativeFocusIn(ToFocusCause(*e));
}
