// TWidgetSetInstallation: the widget set goes after every form made on it.
#include "controls/WidgetSetInstallation.h"

#include "controls/Application.h"

TWidgetSetInstallation::TWidgetSetInstallation(std::unique_ptr<TWidgetSet> widgetSet) {
  InstallWidgetSet(std::move(widgetSet));
}

TWidgetSetInstallation::~TWidgetSetInstallation() {
  Application->DestroyForms();
  InstallWidgetSet(nullptr);
}
