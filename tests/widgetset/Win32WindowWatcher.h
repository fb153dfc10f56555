// Watches the windows of the thread that makes it, from a thread of its
// own: a popup menu or a message box holds that thread in its own loop,
// so only another thread can see the window and answer it as a user would.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// <windows.h> as the widget set takes it, its renaming macros left out.
#include "widgetset/win32/Win32Api.h"

class TWindowWatcher {
 public:
  // Given each visible window of the class; true once it has done what it
  // watched for, and the watching stops.
  using TAnswer = std::function<bool(HWND window)>;

  // Every few milliseconds, until `answer` says it is done or the watcher
  // goes, hands it each visible window of `className` ("#32768" for a
  // popup menu, "#32770" for a message box) of the calling thread.
  TWindowWatcher(const wchar_t* className, TAnswer answer);
  ~TWindowWatcher();
  TWindowWatcher(const TWindowWatcher&) = delete;
  TWindowWatcher& operator=(const TWindowWatcher&) = delete;

 private:
  void Watch();
  static BOOL CALLBACK Visit(HWND window, LPARAM watcher);

  DWORD Thread_;
  std::wstring ClassName_;
  TAnswer Answer_;
  bool Done_ = false;  // the watching thread's alone
  std::atomic<bool> Stop_ = false;
  std::thread Watcher_;  // last: it starts once the rest is made
};
