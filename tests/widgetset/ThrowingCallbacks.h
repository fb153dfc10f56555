// What a widget set calls from its loop on our code's behalf, thrown out
// of: each case hands the widget set a callback that throws the first time
// it runs. The widget set's tests check that the error box shows the
// message, and that the callbacks after it still run.
#pragma once

#include <functional>
#include <ostream>

#include "controls/WidgetSet.h"
#include "rtl/Exceptions.h"

struct ThrowingCallbackCase {
  const char* name;
  // The error box's text: the message with its full stop.
  const char* shown;
  // Hands `widgetSet` the callback, and what runs after it; `runs` counts
  // every run, the throwing one first. Returns the timer it started, or 0.
  std::function<int(TWidgetSet& widgetSet, int& runs)> start;
  // How many runs show the loop went on after the throw.
  int runs;
};

inline void PrintTo(const ThrowingCallbackCase& c, std::ostream* os) { *os << c.name; }

// The state lives outside the callbacks: a widget set may copy a callback
// before each run.
inline const ThrowingCallbackCase ThrowingCallbackCases[] = {
    {"a posted call", "The posted call failed.",
     [](TWidgetSet& widgetSet, int& runs) {
       widgetSet.PostCall([&runs] {
         ++runs;
         throw Exception("The posted call failed");
       });
       widgetSet.PostCall([&runs] { ++runs; });
       return 0;
     },
     2},
    {"a timer's tick", "The timer's tick failed.",
     [](TWidgetSet& widgetSet, int& runs) {
       return widgetSet.SetTimer(1, [&runs] {
         if (runs++ == 0) throw Exception("The timer's tick failed");
       });
     },
     4},
};

// Kills the case's timer however the test ends: its tick refers to the
// test's own variables.
class TTimerKiller {
 public:
  TTimerKiller(TWidgetSet& widgetSet, int id) : WidgetSet_(widgetSet), Id_(id) {}
  ~TTimerKiller() {
    if (Id_) WidgetSet_.KillTimer(Id_);
  }
  TTimerKiller(const TTimerKiller&) = delete;
  TTimerKiller& operator=(const TTimerKiller&) = delete;

 private:
  TWidgetSet& WidgetSet_;
  int Id_;
};
