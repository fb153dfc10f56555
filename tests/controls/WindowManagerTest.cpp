// The main window under a real window manager on a virtual X screen: its
// outer frame, caption bar included, sits exactly where the description
// puts it, and the form knows its outer bounds and its client area.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestForms.h"
#include "WindowSystemRoundTrip.h"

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
    // Windows shown before the manager has taken over the screen may stay
    // unframed.
    Ready_ = AnswersRequests(std::chrono::seconds(30));
  }
  ~WindowManager() {
    if (Pid_ == 0) return;
    kill(Pid_, SIGTERM);
    waitpid(Pid_, nullptr, 0);
  }
  bool Running() const { return Ready_ && waitpid(Pid_, nullptr, WNOHANG) == 0; }

 private:
  // A manager answers a window's request for the frame it would get, and
  // only once it has taken over the screen: the request is sent until one
  // is answered (a request sent before nobody takes it).
  static bool AnswersRequests(std::chrono::steady_clock::duration patience) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
      xcb_disconnect(c);
      return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = probe;
      message.type = request;
      xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&message));
      xcb_flush(c);
      const auto askAgain = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      while (!answered && std::chrono::steady_clock::now() < askAgain) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
          usleep(5'000);
          continue;
        }
        answered = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                   reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == extents;
        free(event);
      }
    }
    xcb_disconnect(c);
    return answered;
  }

  static xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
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
  // Anything the frame's change set off, in the program and in the manager,
  // comes back before the assertions.
  EXPECT_TRUE(TWindowSystemRoundTrip(window, TWindowSystemRoundTrip::TThrough::WindowManager).Settle());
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
  EXPECT_TRUE(TWindowSystemRoundTrip(window, TWindowSystemRoundTrip::TThrough::WindowManager).Settle());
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
  EXPECT_TRUE(TWindowSystemRoundTrip(window, TWindowSystemRoundTrip::TThrough::WindowManager).Settle());
  EXPECT_LT(window->width(), window->screen()->geometry().width() - 100) << "restored to a screen-sized window";
  ExpectTheFormToFollow(Form, window);
}

}  // namespace
