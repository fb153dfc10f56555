// The command key gate: setting the event clock against the steady one, and
// the press being dispatched.
#include "controls/CommandKeys.h"

#include <chrono>

bool TCommandKeyGate::Admits(TKeyPressInfo press, int64_t now) {
  if (press.AutoRepeat) return false;
  // A system that gives no time says nothing of when the key was pressed.
  if (press.Time == 0) return true;
  const int64_t time = Unwrapped(press.Time);
  // A press is taken from the queue some time after it was made, never
  // before: the least difference seen is the nearest to the clocks' own.
  if (!Placed_ || now - time < Offset_) Offset_ = now - time;
  Placed_ = true;
  return !Busy_ || time + Offset_ >= BusyUntil_;
}

void TCommandKeyGate::Ran(int64_t started, int64_t ended) {
  if (ended - started < FrameMs) return;
  BusyUntil_ = ended;
  Busy_ = true;
}

int64_t TCommandKeyGate::Unwrapped(uint32_t time) {
  if (time < LastTime_ && LastTime_ - time > 0x80000000u) Epoch_ += int64_t(1) << 32;
  LastTime_ = time;
  return Epoch_ + time;
}

namespace {
const TKeyPressInfo* Current = nullptr;
}  // namespace

TCommandKeyGate& CommandKeys() {
  static TCommandKeyGate gate;
  return gate;
}

const TKeyPressInfo* CurrentKeyPress() { return Current; }

int64_t CommandClockNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TKeyPressScope::TKeyPressScope(TKeyPressInfo press) : Outer_(Current), Press_(press) { Current = &Press_; }

TKeyPressScope::~TKeyPressScope() { Current = Outer_; }

bool CurrentKeyPressMayRunCommand() {
  const TKeyPressInfo* press = CurrentKeyPress();
  return !press || CommandKeys().Admits(*press, CommandClockNow());
}
