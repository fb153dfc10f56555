// The Win32 implementation of the widget set.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "controls/ClipboardWork.h"
#include "controls/KeptFonts.h"
#include "controls/WidgetSetInstallation.h"
#include "widgetset/win32/Win32Api.h"

class TWin32WidgetSet final : public TWidgetSet {
 public:
  static constexpr const wchar_t* WindowClass = L"QuillmarkWindow";
  static constexpr const wchar_t* PaintBoxClass = L"QuillmarkPaintBox";

  TWin32WidgetSet();
  ~TWin32WidgetSet() override;

  std::unique_ptr<TNativeWindow> CreateWindow(TNativeEvents& events) override;
  std::unique_ptr<TNativeEdit> CreateEdit(TNativeControl& parent, TNativeEvents& events) override;
  std::unique_ptr<TNativePaintBox> CreatePaintBox(TNativeControl& parent, TNativeEvents& events) override;
  std::unique_ptr<TNativeLabel> CreateLabel(TNativeControl& parent, TNativeEvents& events) override;

  TTextMetrics FontMetrics(const TFontDesc& font) override;
  int TextWidth(const TFontDesc& font, std::string_view text) override;
  std::shared_ptr<TNativeFont> CreateFont(const TFontDesc& font) override { return KeptFont(font); }
  int ScreenPixelsPerInch() override;
  TSize ScreenSize() override;
  void ReleaseCapture() override;
  void MessageBox(const AnsiString& text, const AnsiString& caption, TMessageBoxIcon icon) override;
  void RunLoop() override;
  void PostQuit() override;
  void ProcessMessages() override;
  void KillTimer(int id) override;
  int PopupMenu(TNativeControl& control, TPoint at, const std::vector<TMenuEntry>& entries,
                bool byKeyboard) override;
  void SetClipboardText(AnsiString text) override;
  void SetApplicationTitle(const AnsiString& title) override;

  // The font made for a description, made once and shared while it is in use.
  std::shared_ptr<TNativeFont> KeptFont(const TFontDesc& font);

 protected:
  void QueueCall(std::function<void()> call) override;
  int StartTimer(int milliseconds, std::function<void()> tick) override;

 private:
  static LRESULT CALLBACK PosterProc(HWND window, UINT msg, WPARAM w, LPARAM l);
  LRESULT Posted(UINT msg, WPARAM w, LPARAM l);
  // One message from the queue: a key going down is turned into the
  // characters it types only when our code did not take it.
  void Dispatch(MSG& msg);

  // Receives posted calls, quit requests and timers, so that they are taken
  // in their turn among the messages queued before them, in any loop.
  HWND Poster_ = nullptr;
  bool ComStarted_ = false;  // CoInitializeEx succeeded: undone at the end
  std::deque<std::function<void()>> Calls_;
  std::map<int, std::function<void()>> Timers_;
  int LastTimerId_ = 0;
  int LoopDepth_ = 0;        // RunLoops under way
  bool QuitTaken_ = false;   // the innermost RunLoop ends after this message
  bool QuitPending_ = false; // a quit request was taken outside RunLoop
  // Fonts lately asked for.
  TKeptFonts Fonts_;
  // Last, so that it goes first: its threads are joined before the rest goes.
  std::unique_ptr<TClipboardWork> ClipboardWork_;
};

// While a long copy is under way, the application's windows show the wait
// cursor.
bool WaitCursorShown();

// Installs the Win32 widget set for the program's lifetime.
std::unique_ptr<TWidgetSetInstallation> InstallWin32WidgetSet();
