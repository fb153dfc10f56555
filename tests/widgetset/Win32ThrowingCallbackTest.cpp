// The Win32 widget set's posted calls and timers: what their callbacks
// throw reaches the error box, and the loop goes on. <windows.h> comes
// through the widget set's header, after our own declarations.
#include "widgetset/win32/Win32WidgetSet.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "widgetset/ThrowingCallbacks.h"
#include "widgetset/Win32WindowWatcher.h"

namespace {

// While it lives, answers every message box the test's thread opens, as a
// user would: notes its text and presses OK.
class TMessageBoxWatcher {
 public:
  TMessageBoxWatcher() : Watcher_(L"#32770", [this](HWND window) { return Answer(window); }) {}
  std::vector<std::wstring> Texts() const {
    std::lock_guard lock(Mutex_);
    return Texts_;
  }

 private:
  // Never done: a second box is answered too, and counted.
  bool Answer(HWND window) {
    if (!Answered_.insert(window).second) return false;
    // The box's message sits in its static text, whose id is 0xFFFF.
    wchar_t text[512] = L"";
    GetDlgItemTextW(window, 0xFFFF, text, 512);
    {
      std::lock_guard lock(Mutex_);
      Texts_.push_back(text);
    }
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return false;
  }

  std::set<HWND> Answered_;  // the watching thread's alone
  mutable std::mutex Mutex_;
  std::vector<std::wstring> Texts_;
  TWindowWatcher Watcher_;  // last: it answers from its own thread
};

// Handles messages as they come until `done`, or the deadline passes.
bool HandleMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    WidgetSet().ProcessMessages();
  }
  return true;
}

std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

class Win32ThrowingCallbackTest : public ::testing::TestWithParam<ThrowingCallbackCase> {};

TEST_P(Win32ThrowingCallbackTest, ShowsTheErrorAndTheLoopGoesOn) {
  TMessageBoxWatcher watcher;
  int runs = 0;
  const TTimerKiller timer(WidgetSet(), GetParam().start(WidgetSet(), runs));
  EXPECT_TRUE(HandleMessagesUntil([&] { return runs >= GetParam().runs && !watcher.Texts().empty(); },
                                  std::chrono::seconds(10)))
      << "ran " << runs << " times; " << watcher.Texts().size() << " boxes";
  const std::vector<std::wstring> texts = watcher.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], Wide(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Callbacks, Win32ThrowingCallbackTest, ::testing::ValuesIn(ThrowingCallbackCases),
                         RowName());

}  // namespace
