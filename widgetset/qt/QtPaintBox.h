// A painted native control: a scroll area whose viewport our code paints
// through a canvas and which passes every key and mouse action to our code.
#pragma once

#include <QAbstractScrollArea>

#include "controls/AccessibleAnnouncer.h"
#include "widgetset/qt/QtNative.h"

class TQtAccessibleTable;

class TQtPaintBox final : public TQtNative<QAbstractScrollArea, TNativePaintBox> {
 public:
  TQtPaintBox(QWidget* parent, TNativeEvents& events);
  ~TQtPaintBox() override;

  TSize ClientSize() const override;
  void SetColor(TColorRef color) override;
  void Invalidate() override;
  void InvalidateRect(const TRect& rect) override;
  void SetBorder(TNativeBorder border) override;
  void SetScrollBar(TScrollBarKind kind, bool visible, int min, int max, int pageSize,
                    int position) override;

  void SetAccessibleTable(TAccessibleTableSource* source) override;
  void AccessibleTableChanged() override;
  void AccessibleCurrentCellMoved() override;
  void AccessibleHeaderActionBegins(int column) override;
  void AccessibleHeaderActionEnds() override;
  void AccessibleNoteTold(const AnsiString& note) override;
  TAccessibleTableSource* AccessibleTable() const { return TableSource_; }

  // Child controls sit in the viewport, inside the border and scroll bars.
  QWidget* ClientWidget() const { return viewport(); }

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
  // Raises what the announcer answered, while assistive technology listens.
  void Tell(const TAccessibleEvents& events);
  // What the user did to a bar, reported; the bar then shows the position
  // our code gave it, which the report may have changed.
  void ReportScroll(QScrollBar* bar, TScrollBarKind kind, TScrollCode code, int position);

  int Positions_[2] = {0, 0};  // per TScrollBarKind: the position our code set
  TAccessibleTableSource* TableSource_ = nullptr;
  TAccessibleAnnouncer Announcer_;
  // The interface Qt keeps for this box while it shows a table; it
  // registers itself here.
  friend class TQtAccessibleTable;
  TQtAccessibleTable* Table_ = nullptr;
};
