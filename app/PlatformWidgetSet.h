// The platform's widget set, chosen by the build: Qt's on Linux, the
// native one on Windows.
#pragma once

#include <memory>

#include "controls/WidgetSetInstallation.h"

// `program` is the program's own name as it was started; nothing else of
// the command line reaches the widget set.
std::unique_ptr<TWidgetSetInstallation> InstallPlatformWidgetSet(char* program);
