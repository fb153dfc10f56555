// A form's native window: a top-level QWidget placed by its outer frame.
#pragma once

#include "controls/WindowPlacement.h"
#include "widgetset/qt/QtNative.h"

class QAccessibleInterface;

class TQtWindow final : public TQtNative<QWidget, TNativeWindow> {
 public:
  explicit TQtWindow(TNativeEvents& events);

  // Assistive technology sees a window as a frame named by its caption
  // (Qt's own would show a plain widget); installed once the application
  // exists.
  static QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object);

  void SetBounds(const TRect& frame) override;
  void SetCaption(const AnsiString& caption) override;
  void Activate() override;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  // Places the window at the placement's outer frame: the client area
  // takes what the frame, as it reads now, leaves of it.
  void ApplyFrame();
  // What the window system has framed the window in so far; none before.
  TFrameMargins FrameMargins() const;
  // Neither maximized, full screen nor minimized.
  bool InNormalState() const;
  TRect FrameBounds() const;
  void FrameMovedByUser();

  TWindowPlacement Placement_;
  bool Placing_ = false;  // our own moves are not reported back
};
