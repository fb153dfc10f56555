// A painted native control: a scroll area whose viewport our code paints
// through a canvas and which passes every key and mouse action to our code.
#pragma once

#include <QAbstractScrollArea>

#include "widgetset/qt/QtNative.h"

class TQtPaintBox final : public TQtNative<QAbstractScrollArea, TNativePaintBox> {
 public:
  TQtPaintBox(QWidget* parent, TNativeEvents& events);

  TSize ClientSize() const override;
  void SetColor(TColorRef color) override;
  void Invalidate() override;
  void SetBorder(TNativeBorder border) override;
  void SetScrollBar(TScrollBarKind kind, bool visible, int min, int max, int pageSize,
                    int position) override;

  // Child controls sit in the viewport, inside the border and scroll bars.
  QWidget* ClientWidget() { return viewport(); }

 protected:
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void scrollContentsBy(int, int) override {}
  // The wheel over a scroll bar or the border is the control's, like the
  // wheel over its painted area.
  bool eventFilter(QObject* watched, QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void ConnectScrollBar(QScrollBar* bar, TScrollBarKind kind);
  // What the user did to a bar, reported; the bar then shows the position
  // our code gave it, which the report may have changed.
  void ReportScroll(QScrollBar* bar, TScrollBarKind kind, TScrollCode code, int position);

  int Positions_[2] = {0, 0};  // per TScrollBarKind: the position our code set
};
