// The Win32 widget set's popup menu, read from the native menu as it is
// up: each entry's caption with its key text after a tab, entries that do
// not apply greyed, the first entry highlighted when the keyboard opened
// it, and the index of the entry chosen by keys (-1 when dismissed).
#include "widgetset/win32/Win32WidgetSet.h"
#include "widgetset/win32/Win32Native.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "controls/InputTypes.h"
#include "widgetset/Win32WindowWatcher.h"

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// While it lives, waits for the popup menu the test's thread opens, reads
// its entries as "caption<TAB>keys", greyed ones marked "~" and the
// highlighted one "*", then presses Down `downs` times and Return, or
// Escape when `downs` < 0.
class TMenuReader {
 public:
  explicit TMenuReader(HWND owner, int downs)
      : Owner_(owner), Downs_(downs), Watcher_(L"#32768", [this](HWND window) { return Read(window); }) {}
  std::string Entries() const {
    std::lock_guard lock(Mutex_);
    return Entries_;
  }

 private:
  bool Read(HWND window) {
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    if (!menu) return false;
    // The highlight arrives with the Down key the widget set queued.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::string entries;
    do {
      entries = Describe(menu);
      if (entries.find('*') != std::string::npos || Downs_ < -1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < settle);
    {
      std::lock_guard lock(Mutex_);
      Entries_ = entries;
    }
    Press();
    return true;
  }
  static std::string Describe(HMENU menu) {
    std::string entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[128] = L"";
      GetMenuStringW(menu, i, text, 128, MF_BYPOSITION);
      const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
      if (!entries.empty()) entries += "|";
      if (state & MF_HILITE) entries += "*";
      if (state & MF_GRAYED) entries += "~";
      entries += Narrow(text);
    }
    return entries;
  }
  void Press() const {
    if (Downs_ < 0) {
      PostMessageW(Owner_, WM_KEYDOWN, VK_ESCAPE, 0);
      return;
    }
    for (int i = 0; i < Downs_; ++i) PostMessageW(Owner_, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(Owner_, WM_KEYDOWN, VK_RETURN, 0);
  }

  HWND Owner_;
  int Downs_;
  mutable std::mutex Mutex_;
  std::string Entries_ = "(no menu)";
  TWindowWatcher Watcher_;  // last: it reads the rest from its own thread
};

class Win32PopupMenuTest : public ::testing::Test {
 protected:
  Win32PopupMenuTest() : Window(WidgetSet().CreateWindow(Events)) {
    Window->SetBounds(Bounds(100, 100, 300, 200));
    Window->SetVisible(true);
    WidgetSet().ProcessMessages();
  }
  HWND Handle() const { return dynamic_cast<TWin32Handle&>(*Window).Handle(); }

  TNativeEvents Events;
  std::unique_ptr<TNativeWindow> Window;
  const std::vector<TMenuEntry> Entries = {
      {"Sort by this column", {'S', ssCtrl | ssShift}, true},
      {"Copy", {'C', ssCtrl}, true},
      {"Copy record", {'C', ssCtrl | ssShift}, false},
      {"Refresh", {VK_F5, 0}, true},
      {"Nothing to press", {}, true},
  };
};

TEST_F(Win32PopupMenuTest, ShowsEachEntryWithItsKeyTextAndGreysWhatDoesNotApply) {
  const struct {
    const char* name;
    bool byKeyboard;
    int downs;
    std::string shown;
    int chosen;
  } rows[] = {
      {"opened by the keyboard, on the first entry; Return chooses it", true, 0,
       "*Sort by this column\tCtrl+Shift+S|Copy\tCtrl+C|~Copy record\tCtrl+Shift+C|Refresh\tF5|Nothing to press",
       0},
      {"one entry down", true, 1,
       "*Sort by this column\tCtrl+Shift+S|Copy\tCtrl+C|~Copy record\tCtrl+Shift+C|Refresh\tF5|Nothing to press",
       1},
      {"Return on the greyed entry chooses nothing", true, 2,
       "*Sort by this column\tCtrl+Shift+S|Copy\tCtrl+C|~Copy record\tCtrl+Shift+C|Refresh\tF5|Nothing to press",
       -1},
      {"past it, the next entry", true, 3,
       "*Sort by this column\tCtrl+Shift+S|Copy\tCtrl+C|~Copy record\tCtrl+Shift+C|Refresh\tF5|Nothing to press",
       3},
      {"dismissed", true, -1,
       "*Sort by this column\tCtrl+Shift+S|Copy\tCtrl+C|~Copy record\tCtrl+Shift+C|Refresh\tF5|Nothing to press",
       -1},
      {"opened by the mouse, nothing highlighted", false, -2,
       "Sort by this column\tCtrl+Shift+S|Copy\tCtrl+C|~Copy record\tCtrl+Shift+C|Refresh\tF5|Nothing to press",
       -1},
  };
  for (const auto& row : rows) {
    int chosen = -99;
    std::string shown;
    {
      TMenuReader reader(Handle(), row.downs);
      chosen = WidgetSet().PopupMenu(*Window, {10, 10}, Entries, row.byKeyboard);
      shown = reader.Entries();
    }
    EXPECT_EQ(shown, row.shown) << row.name;
    EXPECT_EQ(chosen, row.chosen) << row.name;
  }
}

}  // namespace
