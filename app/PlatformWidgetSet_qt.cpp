// The Qt widget set for Linux. Qt is given only the program's name, so no
// argument can change what it does.
#include "app/PlatformWidgetSet.h"

#include "widgetset/qt/QtWidgetSet.h"

std::unique_ptr<TWidgetSetInstallation> InstallPlatformWidgetSet(char* program) {
  // Qt keeps references to both for the application's lifetime.
  static int argc = 1;
  static char* argv[] = {program, nullptr};
  return InstallQtWidgetSet(argc, argv);
}
