// The scope helper: its action runs once as the scope ends, however it ends.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "rtl/ScopeExit.h"

namespace {

TEST(ScopeExit, RunsItsActionOnceWhenTheScopeEndsByReturnOrByException) {
  struct Case { const char* name; bool throws; };
  const Case cases[] = {{"return", false}, {"exception", true}};
  for (const Case& c : cases) {
    std::string trace;
    try {
      const TScopeExit done([&] { trace += "undone;"; });
      trace += "inside;";
      if (c.throws) throw std::runtime_error("stop");
      trace += "end;";
    } catch (const std::runtime_error&) {
      trace += "caught;";
    }
    EXPECT_EQ(trace, c.throws ? "inside;undone;caught;" : "inside;end;undone;") << c.name;
  }
}

TEST(ScopeExit, ScopedValueGivesBackWhatTheVariableHeldBefore) {
  bool flag = false;
  int depth = 3;
  {
    const auto setFlag = ScopedValue(flag, true);
    const auto deeper = ScopedValue(depth, depth + 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(depth, 4);
    {
      // A scope inside one that set the flag leaves it set at its end.
      const auto again = ScopedValue(flag, true);
    }
    EXPECT_TRUE(flag) << "after the inner scope";
  }
  EXPECT_FALSE(flag);
  EXPECT_EQ(depth, 3);
}

}  // namespace
