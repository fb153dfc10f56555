// Qt's input events turned into what TNativeEvents expects, and the common
// handling every native widget applies to them.
#pragma once

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "controls/WidgetSet.h"

uint16_t ToVirtualKey(const QKeyEvent& event);
TShiftState ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});
bool ToMouseButton(Qt::MouseButton qtButton, TMouseButton& button);
TFocusCause ToFocusCause(const QFocusEvent& event);

// A key press: the key first, then the characters it types. True when our
// code took it; Tab and Backtab are always taken, since the controls keep
// their own tab order.
bool DeliverKeyDown(TNativeEvents& events, QKeyEvent& event);
void DeliverKeyUp(TNativeEvents& events, QKeyEvent& event);
void DeliverMouseDown(TNativeEvents& events, QMouseEvent& event, bool doubleClick);
void DeliverMouseUp(TNativeEvents& events, QMouseEvent& event);
void DeliverMouseMove(TNativeEvents& events, QMouseEvent& event);
// The position goes in `area`'s coordinates, wherever the wheel turned.
bool DeliverWheel(TNativeEvents& events, const QWheelEvent& event, const QWidget& area);
