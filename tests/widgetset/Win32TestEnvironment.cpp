// The Win32 widget set, installed once for the whole run of its tests.
#include <gtest/gtest.h>

#include <memory>

#include "widgetset/win32/Win32WidgetSet.h"

namespace {

// The widget set, installed once for the whole run.
class TWin32Environment final : public ::testing::Environment {
 public:
  void SetUp() override { Installation_ = InstallWin32WidgetSet(); }
  void TearDown() override { Installation_.reset(); }

 private:
  std::unique_ptr<TWidgetSetInstallation> Installation_;
};

[[maybe_unused]] ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new TWin32Environment);

}  // namespace
