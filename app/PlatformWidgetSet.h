// The platform's widget set, chosen by the build: Qt's on Linux, the
// native one on Windows.
#pragma once

#include <memory>

// Holds the installed widget set; destroying it destroys the application's
// forms, then the widget set.
class TPlatformWidgetSet {
 public:
  virtual ~TPlatformWidgetSet() = default;
};

// `program` is the program's own name as it was started; nothing else of
// the command line reaches the widget set.
std::unique_ptr<TPlatformWidgetSet> InstallPlatformWidgetSet(char* program);
