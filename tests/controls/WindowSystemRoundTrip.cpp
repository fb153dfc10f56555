/*
 * Finds out when a window has caught up with the window system by sending a marker over Qt's own X
 * connection and waiting for the property notice that answers it. The constructor picks the window
 * and the atoms and installs an event filter; the filter sets a flag, which RoundTrip waits on
 * while the event loop runs. Settle repeats round trips until the window reads the same before and
 * after one. Without an X connection the round trip fails at once, and Settle with it.
 */
#include "WindowSystemRoundTrip.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <cstring>

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Waits for the server's reply. The 0 after the connection lets the server create an atom it does
// not know yet, so 0 comes back only when the request itself fails. The reply belongs to the
// caller.
uint32_t Atom(const char* name) {
  xcb_connection_t* c = Connection();
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
  const uint32_t atom = reply ? reply->atom : 0;
  free(reply);
  return atom;
}

}  // namespace

TWindowSystemRoundTrip::TWindowSystemRoundTrip(QWidget* window, TThrough through)
    : Window_(window), Through_(through), WindowId_(static_cast<uint32_t>(window->winId())) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  if (through == TThrough::WindowManager) {
    // The manager answers a window's request for the frame it would get by
    // writing the frame's size on it: asked for a window of our own that
    // nobody else asks for, the answer is ours alone.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    WindowId_ = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is never mapped, so nothing shows on screen. It has to select property changes,
    // or the server would send no notice of the answer.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, WindowId_, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    OwnWindow_ = true;
    RequestAtom_ = Atom("_NET_REQUEST_FRAME_EXTENTS");
    MarkerAtom_ = Atom("_NET_FRAME_EXTENTS");
  } else {
    // The server answers a property the window writes on itself.
    MarkerAtom_ = Atom("_QUILLMARK_TEST_MARKER");
  }
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TWindowSystemRoundTrip::~TWindowSystemRoundTrip() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
  // In the server case WindowId_ is the widget's own window, which is not ours to destroy.
  if (OwnWindow_) {
    xcb_destroy_window(Connection(), WindowId_);
    xcb_flush(Connection());
  }
}

bool TWindowSystemRoundTrip::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // The high bit only marks events sent by another client, so it is masked off before comparing.
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
  if (notify->window == WindowId_ && notify->atom == MarkerAtom_) Answered_ = true;
  return false;
}

bool TWindowSystemRoundTrip::RoundTrip(int timeoutMs) {
  xcb_connection_t* c = Connection();
  if (!c || !MarkerAtom_) return false;
  Answered_ = false;
  // Whatever the program has still to send goes out before the marker.
  QCoreApplication::processEvents();
  if (Through_ == TThrough::WindowManager) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = WindowId_;
    request.type = RequestAtom_;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
  } else {
    ++Sent_;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, WindowId_, MarkerAtom_, XCB_ATOM_CARDINAL, 32, 1, &Sent_);
  }
  // xcb buffers requests; an unflushed marker could sit there until the wait times out.
  xcb_flush(c);
  return QTest::qWaitFor([&] { return Answered_; }, timeoutMs);
}

// All trips share one deadline. A window that moves during the first trip fails the comparison,
// and the next pass starts from its new geometry.
bool TWindowSystemRoundTrip::Settle(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const QRect frame = Window_->frameGeometry();
    const QRect client = Window_->geometry();
    const Qt::WindowStates state = Window_->windowState();
    if (!RoundTrip(static_cast<int>(deadline.remainingTime()))) return false;
    if (Window_->frameGeometry() == frame && Window_->geometry() == client && Window_->windowState() == state)
      return true;
    if (deadline.hasExpired()) return false;
  }
}
