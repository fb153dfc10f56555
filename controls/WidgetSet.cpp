// The one installed widget set.
#include "controls/WidgetSet.h"

#include <cassert>

namespace {
std::unique_ptr<TWidgetSet>& Installed() {
  static std::unique_ptr<TWidgetSet> widgetSet;
  return widgetSet;
}
}  // namespace

TWidgetSet& WidgetSet() {
  assert(Installed() && "no widget set installed");
  return *Installed();
}

bool HasWidgetSet() { return Installed() != nullptr; }

void InstallWidgetSet(std::unique_ptr<TWidgetSet> widgetSet) { Installed() = std::move(widgetSet); }
