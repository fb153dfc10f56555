// The watching thread of TWindowWatcher; see Win32WindowWatcher.h.
#include "widgetset/Win32WindowWatcher.h"

#include <chrono>
#include <utility>

TWindowWatcher::TWindowWatcher(const wchar_t* className, TAnswer answer)
    : Thread_(GetCurrentThreadId()), ClassName_(className), Answer_(std::move(answer)), Watcher_([this] { Watch(); }) {}

TWindowWatcher::~TWindowWatcher() {
  // A callback already running finishes before the join returns, so an owner that declares the
  // watcher last still has its other members while the thread can use them.
  Stop_ = true;
  Watcher_.join();
}

void TWindowWatcher::Watch() {
  while (!Stop_ && !Done_) {
    EnumThreadWindows(Thread_, &Visit, reinterpret_cast<LPARAM>(this));
    if (!Done_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

BOOL CALLBACK TWindowWatcher::Visit(HWND window, LPARAM watcher) {
  auto& self = *reinterpret_cast<TWindowWatcher*>(watcher);
  wchar_t className[16] = L"";
  GetClassNameW(window, className, 16);
  // Skipped windows are looked at again on the next round, so one created hidden is answered once
  // it shows.
  if (self.ClassName_ != className || !IsWindowVisible(window)) return TRUE;
  self.Done_ = self.Answer_(window);
  return self.Done_ ? FALSE : TRUE;
}
