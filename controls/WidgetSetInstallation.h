// A widget set installed for the program's lifetime: destroying the
// installation destroys the application's forms, then the widget set.
#pragma once

#include <memory>

#include "controls/WidgetSet.h"

class TWidgetSetInstallation {
 public:
  explicit TWidgetSetInstallation(std::unique_ptr<TWidgetSet> widgetSet);
  ~TWidgetSetInstallation();
  TWidgetSetInstallation(const TWidgetSetInstallation&) = delete;
  TWidgetSetInstallation& operator=(const TWidgetSetInstallation&) = delete;
};
