// The Qt widget set for widget tests, installed once for the whole run, and
// a watcher that answers the error box the way a user would.
#pragma once

#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <vector>

#include "rtl/AnsiString.h"
#include "widgetset/qt/QtWidgetSet.h"

TQtWidgetSet& QtWidgetSet();

class TWinControl;
// The widget that receives a control's mouse and keys: a painted control's
// viewport, else the native itself.
QWidget* InputWidgetOf(TWinControl* control);

// Handles what is waiting in the event queue.
void ProcessEvents();

struct TShownBox {
  AnsiString Text;
  AnsiString Title;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
  Qt::WindowModality Modality = Qt::NonModal;
};

// While it lives, every message box that opens is recorded, `WhileOpen`
// runs (to look at the program while the box is up), and its OK button is
// pressed.
class TMessageBoxWatcher {
 public:
  TMessageBoxWatcher();
  const std::vector<TShownBox>& Boxes() const { return Boxes_; }
  std::function<void()> WhileOpen;

 private:
  void Poll();
  QTimer Timer_;
  std::vector<TShownBox> Boxes_;
};
