// The main window on a bare X screen, with no window manager between the
// program and the server: a size set from outside takes as it was set,
// even when the next one reaches the server while the program is still
// taking in the one before.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>
#include <utility>
#include <vector>

#include "QtTestSupport.h"
#include "TestForms.h"
#include "WindowSystemRoundTrip.h"

namespace {

using UnmanagedWindowTest = MainFormTest;

// Resizes a window from another X client, as a user's tool or a window
// manager would; the client's exit waits for the server to have done it.
bool ResizeFromOutside(WId window, QSize size) {
  const std::string command = "xdotool windowsize " + std::to_string(window) + " " + std::to_string(size.width()) +
                              " " + std::to_string(size.height());
  return system(command.c_str()) == 0;
}

// Sends the next size from outside when the window learns of a new size
// from the server, before the widget on it has taken that in: the server
// then holds a later size than the one being handled.
class TNextSizeWhileResizing : public QObject {
 public:
  TNextSizeWhileResizing(QWidget* window, QSize next) : Window_(window), Next_(next) {
    window->windowHandle()->installEventFilter(this);
  }
  bool Sent = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize && !Sent) Sent = ResizeFromOutside(Window_->winId(), Next_);
    return false;
  }

 private:
  QWidget* Window_;
  QSize Next_;
};

TEST_F(UnmanagedWindowTest, ASizeArrivingWhileTheLastIsHandledLeavesTheWindowAtIt) {
  CreateMainForm();
  Show();
  auto* window = dynamic_cast<QWidget*>(Form->Native());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const std::vector<std::pair<QSize, QSize>> cases = {
      {{900, 700}, {1000, 420}},  // wider, then lower
      {{520, 360}, {696, 480}},   // back to the stored size
      {{1000, 420}, {520, 360}},  // smaller both ways
  };
  for (const auto& sizes : cases) {
    // Plain variables: the lambdas below capture them, as clang lets no
    // structured binding be.
    const QSize first = sizes.first, next = sizes.second;
    TNextSizeWhileResizing sender(window, next);
    ASSERT_TRUE(ResizeFromOutside(window->winId(), first)) << "xdotool resized the window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sender.Sent && window->size() == next; }, 5000))
        << "reached " << next.width() << "x" << next.height() << "; at " << window->width() << "x" << window->height();
    // Whatever is still on its way must not take it off that size.
    EXPECT_TRUE(TWindowSystemRoundTrip(window, TWindowSystemRoundTrip::TThrough::Server).Settle());
    EXPECT_EQ(window->size(), next);
    EXPECT_EQ(Form->BoundsRect(), Bounds(192, 110, next.width(), next.height()))
        << "the form knows its bounds, with no frame around it";
    EXPECT_EQ(Form->Panel1->BoundsRect(), Bounds(0, next.height() - 30, next.width(), 30));
  }
}

}  // namespace
