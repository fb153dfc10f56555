// The native widget set for Windows.
#include "app/PlatformWidgetSet.h"

#include "widgetset/win32/Win32WidgetSet.h"

namespace {
class TWin32PlatformWidgetSet final : public TPlatformWidgetSet {
  TWin32WidgetSetInstallation Installation_;
};
}  // namespace

std::unique_ptr<TPlatformWidgetSet> InstallPlatformWidgetSet(char*) {
  return std::make_unique<TWin32PlatformWidgetSet>();
}
