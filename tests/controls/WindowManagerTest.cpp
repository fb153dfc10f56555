// The main window under a real window manager on a virtual X screen: its
// outer frame, caption bar included, sits exactly where the description
// puts it, and the form knows its outer bounds and its client area.
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestForms.h"

namespace {

// A window manager for the rest of the run, started once the first test
// needs it (the X connection is up by then) and stopped at exit.
class WindowManager {
 public:
  WindowManager() {
    char name[] = "openbox";
    char option[] = "--sm-disable";
    char* argv[] = {name, option, nullptr};
    if (posix_spawnp(&Pid_, name, nullptr, nullptr, argv, environ) != 0) {
      Pid_ = 0;
      return;
    }
    // Windows shown before the manager is ready may stay unframed.
    for (int i = 0; i < 200 && !Ready_; ++i) {
      Ready_ = AnnouncesItself();
      if (!Ready_) usleep(50'000);
    }
    // It names its check window before it has taken over the screen; a
    // window mapped in between is never framed.
    if (Ready_) usleep(500'000);
  }
  ~WindowManager() {
    if (Pid_ == 0) return;
    kill(Pid_, SIGTERM);
    waitpid(Pid_, nullptr, 0);
  }
  bool Running() const { return Ready_ && waitpid(Pid_, nullptr, WNOHANG) == 0; }

 private:
  // A running manager names its check window on the root window.
  static bool AnnouncesItself() {
    FILE* out = popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r");
    if (!out) return false;
    char line[256] = {};
    const bool named = fgets(line, sizeof line, out) && strstr(line, "window id");
    pclose(out);
    return named;
  }

  pid_t Pid_ = 0;
  bool Ready_ = false;
};

class WindowManagerTest : public MainFormTest {
 protected:
  void SetUp() override {
    static WindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "no window manager (openbox) running";
  }
};

TEST_F(WindowManagerTest, TheFramedWindowSitsAtTheStoredOuterBounds) {
  CreateMainForm();
  Show();
  auto* window = dynamic_cast<QWidget*>(Form->Native());
  // The manager frames the window on its own time; wait for the frame.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->windowHandle()->frameMargins().isNull(); }, 10000))
      << "the window manager framed the window";
  // The manager may place the frame in steps; the checks below say where it ends.
  static_cast<void>(QTest::qWaitFor([&] { return window->frameGeometry() == QRect(192, 110, 696, 480); }, 10000));
  ProcessEvents();
  EXPECT_EQ(window->frameGeometry(), QRect(192, 110, 696, 480));
  EXPECT_EQ(Form->BoundsRect(), Bounds(192, 110, 696, 480)) << "the frame's arrival is no move by the user";
  EXPECT_EQ(Form->ClientWidth(), window->width());
  EXPECT_EQ(Form->ClientHeight(), window->height());
  EXPECT_LT(Form->ClientHeight(), 480) << "the caption bar takes its share of the outer height";
  EXPECT_EQ(Form->Panel1->BoundsRect(), Bounds(0, window->height() - 30, window->width(), 30));
}

// Maximizing is the window manager's: it takes the frame's borders away and
// gives them back on restoring, and the window must neither undo the one
// nor move on the other. Qt learns of the frame's new thickness on the
// window's next change of geometry, which may come late; what is checked
// is the client area, and that the form knows the bounds Qt knows.
bool FillsTheScreen(QWidget* window) {
  const QSize screen = window->screen()->geometry().size();
  return window->isMaximized() && window->width() >= screen.width() - 10 && window->height() >= screen.height() - 40;
}

void ExpectTheFormToFollow(TTestMainForm* form, QWidget* window) {
  const QRect frame = window->frameGeometry();
  EXPECT_EQ(form->BoundsRect(), Bounds(frame.x(), frame.y(), frame.width(), frame.height()));
  EXPECT_EQ(form->ClientWidth(), window->width());
  EXPECT_EQ(form->ClientHeight(), window->height());
  EXPECT_EQ(form->Panel1->BoundsRect(), Bounds(0, window->height() - 30, window->width(), 30));
}

void Maximize(TTestMainForm* form) {
  auto* window = dynamic_cast<QWidget*>(form->Native());
  window->showMaximized();
  EXPECT_TRUE(QTest::qWaitFor([&] { return FillsTheScreen(window); }, 10000))
      << "maximized; the client area is " << window->width() << "x" << window->height();
  QTest::qWait(500);  // anything the frame's change set off has come back by now
  EXPECT_TRUE(FillsTheScreen(window)) << "the client area is " << window->width() << "x" << window->height();
  ExpectTheFormToFollow(form, window);
}

TEST_F(WindowManagerTest, AMaximizedWindowStaysSoAndRestoresToItsPlace) {
  CreateMainForm();
  Show();
  auto* window = dynamic_cast<QWidget*>(Form->Native());
  const QRect stored(192, 110, 696, 480);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !window->windowHandle()->frameMargins().isNull() && window->frameGeometry() == stored; }, 10000))
      << "framed and placed";
  const QRect placed = window->geometry();
  Maximize(Form);

  window->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMaximized() && window->geometry() == placed; }, 10000))
      << "restored; the client area is at " << window->x() << "," << window->y() << " " << window->width() << "x"
      << window->height();
  QTest::qWait(500);
  EXPECT_EQ(window->geometry(), placed);
  ExpectTheFormToFollow(Form, window);
}

// The manager may frame and maximize a window in one go (asked to before
// it framed it, or by a rule of its own): that first frame comes with a
// maximized window, which is not placed by it. Where restoring then puts
// it is the manager's choice; it is not left screen-sized, and the form
// knows where it is.
TEST_F(WindowManagerTest, AWindowMaximizedAsItIsFirstFramedStaysSo) {
  CreateMainForm();
  Show();
  Maximize(Form);
  auto* window = dynamic_cast<QWidget*>(Form->Native());
  window->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMaximized(); }, 10000));
  QTest::qWait(500);
  EXPECT_LT(window->width(), window->screen()->geometry().width() - 100) << "restored to a screen-sized window";
  ExpectTheFormToFollow(Form, window);
}

}  // namespace
