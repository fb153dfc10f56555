// Waiting on the X server, and on the window manager when one runs, until
// everything already on its way to a window has arrived and been handled:
// a marker is sent behind it, and its answer comes back behind it too.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

class QWidget;

class TWindowSystemRoundTrip : public QAbstractNativeEventFilter {
 public:
  enum class TThrough { Server, WindowManager };
  TWindowSystemRoundTrip(QWidget* window, TThrough through);
  ~TWindowSystemRoundTrip() override;

  // Round trips until one leaves the window's place, size and state as they
  // were; false when they still change at the deadline.
  bool Settle(int timeoutMs = 10000);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // One marker there and back, with the events before its answer handled.
  bool RoundTrip(int timeoutMs);

  QWidget* Window_;
  TThrough Through_;
  uint32_t WindowId_ = 0;  // where the answer comes
  bool OwnWindow_ = false;
  uint32_t RequestAtom_ = 0;
  uint32_t MarkerAtom_ = 0;
  bool Answered_ = false;
  uint32_t Sent_ = 0;
};
