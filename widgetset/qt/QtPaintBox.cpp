// TQtPaintBox: painting, input and scroll bars of a painted control.
#include "widgetset/qt/QtPaintBox.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>

#include "widgetset/qt/QtAccessibleTable.h"
#include "widgetset/qt/QtCanvas.h"
#include "widgetset/qt/QtInput.h"

TQtPaintBox::TQtPaintBox(QWidget* parent, TNativeEvents& events) : TQtNative(events, parent) {
  // Our code decides when a painted control takes the focus.
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  ConnectScrollBar(horizontalScrollBar(), TScrollBarKind::sbHorizontal);
  ConnectScrollBar(verticalScrollBar(), TScrollBarKind::sbVertical);
}

TQtPaintBox::~TQtPaintBox() {
  // Qt would delete the table's interface only once this box is a plain
  // QWidget, its source perhaps gone: delete it while the box is whole.
  if (Table_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Table_));
}

void TQtPaintBox::ConnectScrollBar(QScrollBar* bar, TScrollBarKind kind) {
  bar->setFocusPolicy(Qt::NoFocus);
  bar->installEventFilter(this);
  // A bar steps on its own before it tells what was done to it; only the
  // thumb being dragged follows the mouse.
  connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, kind](int action) {
    const int position = Positions_[static_cast<int>(kind)];
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: ReportScroll(bar, kind, TScrollCode::scLineDown, position); break;
      case QAbstractSlider::SliderSingleStepSub: ReportScroll(bar, kind, TScrollCode::scLineUp, position); break;
      case QAbstractSlider::SliderPageStepAdd: ReportScroll(bar, kind, TScrollCode::scPageDown, position); break;
      case QAbstractSlider::SliderPageStepSub: ReportScroll(bar, kind, TScrollCode::scPageUp, position); break;
      case QAbstractSlider::SliderToMinimum: ReportScroll(bar, kind, TScrollCode::scTop, position); break;
      case QAbstractSlider::SliderToMaximum: ReportScroll(bar, kind, TScrollCode::scBottom, position); break;
      case QAbstractSlider::SliderMove:
        if (bar->isSliderDown()) Events().NativeScroll(kind, TScrollCode::scTrack, bar->sliderPosition());
        else ReportScroll(bar, kind, TScrollCode::scPosition, bar->sliderPosition());
        break;
      default: break;
    }
  });
  connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar, kind] {
    ReportScroll(bar, kind, TScrollCode::scPosition, bar->sliderPosition());
  });
}

void TQtPaintBox::ReportScroll(QScrollBar* bar, TScrollBarKind kind, TScrollCode code, int position) {
  Events().NativeScroll(kind, code, position);
  const QSignalBlocker quiet(bar);
  // Both: inside an action the bar takes its slider position as its value
  // once the action is reported.
  bar->setSliderPosition(Positions_[static_cast<int>(kind)]);
  bar->setValue(Positions_[static_cast<int>(kind)]);
}

bool TQtPaintBox::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::Wheel || (watched != verticalScrollBar() && watched != horizontalScrollBar()))
    return QAbstractScrollArea::eventFilter(watched, e);
  DeliverWheel(Events(), *static_cast<QWheelEvent*>(e), *viewport());
  return true;
}

void TQtPaintBox::wheelEvent(QWheelEvent* e) { DeliverWheel(Events(), *e, *viewport()); }

// Worked out from the widget's own geometry: a hidden scroll area lays out
// its viewport only when it is shown, and controls need their client area
// before that.
TSize TQtPaintBox::ClientSize() const {
  QRect r = contentsRect();
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) r.setWidth(r.width() - extent);
  if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) r.setHeight(r.height() - extent);
  return {std::max(0, r.width()), std::max(0, r.height())};
}

void TQtPaintBox::SetColor(TColorRef color) {
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(color));
  p.setColor(QPalette::Base, ToQColor(color));
  setPalette(p);
}

void TQtPaintBox::Invalidate() { viewport()->update(); }

void TQtPaintBox::InvalidateRect(const TRect& rect) {
  viewport()->update(rect.Left, rect.Top, rect.Width(), rect.Height());
}

// ---- The accessible table ------------------------------------------------

void TQtPaintBox::SetAccessibleTable(TAccessibleTableSource* source) {
  if (TableSource_ == source) return;
  TableSource_ = source;
  Announcer_.SetSource(source);
  if (Table_ && source) {
    AccessibleTableChanged();
    return;
  }
  // Qt keeps the interface it made for a widget: a paint box without a
  // table has Qt's own, one with a table ours. Whichever no longer fits
  // goes; the next query makes the other.
  if (Table_) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Table_));
    return;
  }
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this); made && !Table_)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void TQtPaintBox::AccessibleTableChanged() { Tell(Announcer_.TableChanged()); }

void TQtPaintBox::AccessibleCurrentCellMoved() { Tell(Announcer_.CurrentCellMoved()); }

void TQtPaintBox::AccessibleHeaderActionBegins(int column) { Tell(Announcer_.HeaderActionBegins(column)); }

void TQtPaintBox::AccessibleHeaderActionEnds() { Tell(Announcer_.HeaderActionEnds()); }

void TQtPaintBox::AccessibleNoteTold(const AnsiString& note) { Tell(Announcer_.NoteTold(note)); }

void TQtPaintBox::Tell(const TAccessibleEvents& events) {
  if (events.empty() || !TableSource_) return;
  // The focus needs cells to name: while assistive technology listens, the
  // table is made for it if nobody has read it yet. Cells made go with a
  // reset, listened to or not.
  if (!Table_ && QAccessible::isActive()) QAccessible::queryAccessibleInterface(this);
  if (Table_) Table_->Tell(events);
}

void TQtPaintBox::SetBorder(TNativeBorder border) {
  if (border == TNativeBorder::Sunken) {
    setFrameShape(QFrame::WinPanel);
    setFrameShadow(QFrame::Sunken);
  } else {
    setFrameShape(QFrame::NoFrame);
  }
}

void TQtPaintBox::SetScrollBar(TScrollBarKind kind, bool visible, int min, int max, int pageSize,
                               int position) {
  QScrollBar* bar = kind == TScrollBarKind::sbVertical ? verticalScrollBar() : horizontalScrollBar();
  Positions_[static_cast<int>(kind)] = position;
  const QSignalBlocker quiet(bar);
  bar->setRange(min, std::max(min, max - std::max(pageSize, 1) + 1));
  bar->setPageStep(std::max(pageSize, 1));
  bar->setValue(position);
  const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (kind == TScrollBarKind::sbVertical) setVerticalScrollBarPolicy(policy);
  else setHorizontalScrollBarPolicy(policy);
}

bool TQtPaintBox::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
      DeliverKeyDown(Events(), *static_cast<QKeyEvent*>(e));
      return true;
    case QEvent::KeyRelease:
      DeliverKeyUp(Events(), *static_cast<QKeyEvent*>(e));
      return true;
    default:
      return QAbstractScrollArea::event(e);
  }
}

bool TQtPaintBox::viewportEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::Paint: {
      QPainter painter(viewport());
      const QRect r = static_cast<QPaintEvent*>(e)->rect();
      TQtCanvas canvas(painter, Bounds(r.x(), r.y(), r.width(), r.height()));
      Events().NativePaint(canvas);
      return true;
    }
    case QEvent::Resize:
      Events().NativeResized(viewport()->width(), viewport()->height());
      return false;
    case QEvent::MouseButtonPress:
      DeliverMouseDown(Events(), *static_cast<QMouseEvent*>(e), false);
      return true;
    case QEvent::MouseButtonDblClick:
      DeliverMouseDown(Events(), *static_cast<QMouseEvent*>(e), true);
      return true;
    case QEvent::MouseButtonRelease:
      DeliverMouseUp(Events(), *static_cast<QMouseEvent*>(e));
      return true;
    case QEvent::MouseMove:
      DeliverMouseMove(Events(), *static_cast<QMouseEvent*>(e));
      return true;
    case QEvent::Wheel:
      DeliverWheel(Events(), *static_cast<QWheelEvent*>(e), *viewport());
      return true;
    default:
      return QAbstractScrollArea::viewportEvent(e);
  }
}

void TQtPaintBox::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  Events().NativeFocusIn(ToFocusCause(*e));
  // Also when a popup gives the keyboard back, which Qt does not announce.
  if (hasFocus()) Tell(Announcer_.FocusGained());
}

void TQtPaintBox::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  Announcer_.FocusLost();
  Events().NativeFocusOut();
}
