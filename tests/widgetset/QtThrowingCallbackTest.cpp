// The Qt widget set's posted calls and timers: what their callbacks throw
// reaches the error box, and the loop goes on.
#include <QTest>
#include <gtest/gtest.h>

#include "controls/QtTestSupport.h"
#include "support/CaseNames.h"
#include "widgetset/ThrowingCallbacks.h"

namespace {

class QtThrowingCallbackTest : public ::testing::TestWithParam<ThrowingCallbackCase> {};

TEST_P(QtThrowingCallbackTest, ShowsTheErrorAndTheLoopGoesOn) {
  TMessageBoxWatcher watcher;
  int runs = 0;
  const TTimerKiller timer(WidgetSet(), GetParam().start(WidgetSet(), runs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs >= GetParam().runs && !watcher.Boxes().empty(); }, 10000))
      << "ran " << runs << " times; " << watcher.Boxes().size() << " boxes";
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_EQ(watcher.Boxes()[0].Text, GetParam().shown);
  EXPECT_EQ(watcher.Boxes()[0].Icon, QMessageBox::Critical);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, QtThrowingCallbackTest, ::testing::ValuesIn(ThrowingCallbackCases),
                         RowName());

}  // namespace
