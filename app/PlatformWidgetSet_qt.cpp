// The Qt widget set for Linux. Qt is given only the program's name, so no
// argument can change what it does.
#include "app/PlatformWidgetSet.h"

#include "widgetset/qt/QtWidgetSet.h"

namespace {
class TQtPlatformWidgetSet final : public TPlatformWidgetSet {
 public:
  explicit TQtPlatformWidgetSet(char* program) : Argv_{program, nullptr} {
    Installation_ = InstallQtWidgetSet(Argc_, Argv_);
  }

 private:
  // Qt keeps references to both for the application's lifetime.
  int Argc_ = 1;
  char* Argv_[2];
  std::unique_ptr<TQtWidgetSetInstallation> Installation_;
};
}  // namespace

std::unique_ptr<TPlatformWidgetSet> InstallPlatformWidgetSet(char* program) {
  return std::make_unique<TQtPlatformWidgetSet>(program);
}
