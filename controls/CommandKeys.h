// Which key presses may run a command. A command that takes longer than a
// frame (a re-read of a large file, a sort of millions of records) keeps the
// loop from taking messages; the keys pressed meanwhile, and the
// auto-repeats of a held key, wait in the queue, and each would run the
// command again once the first ends, long after the key was let go. So a
// command runs once per press: an auto-repeat runs none, and neither does a
// press made before the last long command ended.
#pragma once

#include <cstdint>

#include "controls/InputTypes.h"

class TCommandKeyGate {
 public:
  // Shorter than this a command holds nothing up that a user could notice.
  static constexpr int64_t FrameMs = 16;

  // Whether a command may run from `press`, taken from the queue at `now`
  // (milliseconds on a steady clock). The press's own time is on the
  // system's event clock, which is set against the steady one by the press
  // that came through quickest.
  bool Admits(TKeyPressInfo press, int64_t now);
  // A command ran from `started` to `ended` (the steady clock).
  void Ran(int64_t started, int64_t ended);

 private:
  int64_t Unwrapped(uint32_t time);

  bool Placed_ = false;        // the event clock has been set against the steady one
  int64_t Offset_ = 0;         // steady time less event time, the least seen
  int64_t BusyUntil_ = 0;      // when the last long command ended; none before Placed_
  bool Busy_ = false;
  uint32_t LastTime_ = 0;      // the event clock is 32 bits wide and wraps
  int64_t Epoch_ = 0;
};

// The program's gate, and the key press being handled, if any: set while a
// native key press is dispatched, so the command it finds asks the gate.
TCommandKeyGate& CommandKeys();
const TKeyPressInfo* CurrentKeyPress();
// Milliseconds on the steady clock the gate counts in.
int64_t CommandClockNow();

class TKeyPressScope {
 public:
  explicit TKeyPressScope(TKeyPressInfo press);
  ~TKeyPressScope();
  TKeyPressScope(const TKeyPressScope&) = delete;
  TKeyPressScope& operator=(const TKeyPressScope&) = delete;

 private:
  const TKeyPressInfo* Outer_;
  TKeyPressInfo Press_;
};

// True when a command may run from the key press being handled (always when
// none is: a command run from a menu or by code).
bool CurrentKeyPressMayRunCommand();
