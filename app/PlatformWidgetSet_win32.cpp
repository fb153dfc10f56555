// The native widget set for Windows.
#include "app/PlatformWidgetSet.h"

#include "widgetset/win32/Win32WidgetSet.h"

std::unique_ptr<TWidgetSetInstallation> InstallPlatformWidgetSet(char*) { return InstallWin32WidgetSet(); }
