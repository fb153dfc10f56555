// A form's native window: a top-level QWidget placed by its outer frame.
#pragma once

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
  // Fits the client area so that the outer frame has the wanted size; the
  // frame's thickness is known only once the window system has framed it.
  void ApplyFrame();
  // The window system has framed the window since it was placed.
  bool NewFrame() const;
  // Neither maximized, full screen nor minimized.
  bool InNormalState() const;
  TRect FrameBounds() const;
  void FrameMovedByUser();

  TRect Frame_;
  QMargins Margins_;      // the frame's thickness when the window was last placed
  QSize Placed_;          // the client area's size it was given then
  bool Placing_ = false;  // our own moves are not reported back
  bool Framed_ = false;   // placed once inside the window system's frame
};
