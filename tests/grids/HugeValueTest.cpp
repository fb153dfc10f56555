// A value far longer than a cell can show: the grid draws, fits and names
// it from its first ShownTextMostBytes bytes only, while Ctrl+C copies the
// whole value, away from the loop, under the wait cursor; a later copy
// replaces one still under way.
#include <QApplication>
#include <QClipboard>
#include <QCursor>

#include <chrono>
#include <functional>

#include "GridTestSupport.h"
#include "controls/QtTestSupport.h"
#include "controls/ShownText.h"

namespace {

constexpr size_t HugeBytes = size_t(3) << 20;  // above the copy's bound for the loop

// Processes events until `done` holds or ten seconds passed; whether it held.
bool ProcessEventsUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

bool WaitCursorShown() {
  return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

class HugeValueTest : public GridTest {
 public:
  // ID, then NOTE: "W" repeated, then "tail" (which no cell shows), then a short record.
  void LoadHuge() {
    Load("ID:i4,NOTE:string(20)\n1," + std::string(HugeBytes, 'W') + "tail\n2,short\n");
    Show();
    Grid()->SetFocus();
    Key(Qt::Key_Right);
  }
  size_t ClipboardLength() const { return size_t(QGuiApplication::clipboard()->text().size()); }
};

TEST_F(HugeValueTest, TheCellIsNamedAndFittedFromItsShownStartOnly) {
  LoadHuge();
  EXPECT_EQ(Grid()->AccessibleCellText(0, 1), std::string(ShownTextMostBytes, 'W'));
  Grid()->FitColumn(1);
  EXPECT_EQ(Grid()->Columns()->Items(1)->Width(), TextWidth(std::string(ShownTextMostBytes, 'W').c_str()) + 4);
}

TEST_F(HugeValueTest, CtrlCCopiesTheWholeValueUnderTheWaitCursor) {
  LoadHuge();
  QGuiApplication::clipboard()->setText("before");
  Key(Qt::Key_C, Ctrl);
  EXPECT_TRUE(WaitCursorShown());
  ASSERT_TRUE(ProcessEventsUntil([&] { return ClipboardLength() == HugeBytes + 4; }));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith("Wtail"));
  ASSERT_TRUE(ProcessEventsUntil([] { return !QGuiApplication::overrideCursor(); }));
}

TEST_F(HugeValueTest, ALaterShortCopyIsNotReplacedByTheLongOneStillUnderWay) {
  LoadHuge();
  Key(Qt::Key_C, Ctrl);
  Key(Qt::Key_Down);
  Key(Qt::Key_C, Ctrl);
  ASSERT_TRUE(ProcessEventsUntil([] { return !QGuiApplication::overrideCursor(); }));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "short");
}

}  // namespace
