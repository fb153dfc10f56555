// A native label: a QLabel, which Qt's accessibility bridge reads as a label
// named by its text and whose changes it reports. Plain text only.
#pragma once

#include <QLabel>

#include "widgetset/qt/QtNative.h"

class TQtLabel final : public TQtNative<QLabel, TNativeLabel> {
 public:
  TQtLabel(QWidget* parent, TNativeEvents& events);

  void SetText(const AnsiString& text) override;
};
