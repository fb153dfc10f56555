// TWin32WidgetSet: native controls, metrics, the error box, the message
// loop, posted calls, timers and the clipboard on the Win32 API.
#include "widgetset/win32/Win32Label.h"
#include "widgetset/win32/Win32WidgetSet.h"

#include <objbase.h>

#include <algorithm>
#include <cstring>

#include "widgetset/win32/Win32Edit.h"
#include "widgetset/win32/Win32Font.h"
#include "widgetset/win32/Win32Input.h"
#include "widgetset/win32/Win32PaintBox.h"
#include "widgetset/win32/Win32Text.h"
#include "widgetset/win32/Win32Window.h"

namespace {
constexpr const wchar_t* PosterClass = L"QuillmarkPoster";
constexpr size_t KeptFonts = 16;

void RegisterWindowClass(const wchar_t* name, WNDPROC proc, UINT style) {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.style = style;
  c.lpfnWndProc = proc;
  c.hInstance = GetModuleHandleW(nullptr);
  c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  c.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  c.lpszClassName = name;
  RegisterClassExW(&c);
}

HWND HandleOf(TNativeControl& control) { return dynamic_cast<TWin32Handle&>(control).Handle(); }

bool WaitCursorOn = false;  // a long copy is under way
}  // namespace

TWin32WidgetSet::TWin32WidgetSet()
    : Fonts_(KeptFonts, [](const TFontDesc& desc) { return std::make_shared<TWin32Font>(desc); }) {
  // COM for the GUI thread, single-threaded: screen readers reach the
  // controls' accessible objects through it, in the message loop.
  ComStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  // The program scales its forms to the screen's resolution itself; the
  // system must not scale them again as pictures.
  SetProcessDPIAware();
  RegisterWindowClass(WindowClass, &TWin32Handle::WindowProc, CS_DBLCLKS);
  RegisterWindowClass(PaintBoxClass, &TWin32Handle::WindowProc, CS_DBLCLKS);
  RegisterWindowClass(PosterClass, &TWin32WidgetSet::PosterProc, 0);
  ClipboardWork_ = std::make_unique<TClipboardWork>(*this, [](bool busy) {
    WaitCursorOn = busy;
    ::SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
  });
  Poster_ = CreateWindowExW(0, PosterClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
  SetWindowLongPtrW(Poster_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TWin32WidgetSet::~TWin32WidgetSet() {
  for (const auto& [id, tick] : Timers_) ::KillTimer(Poster_, static_cast<UINT_PTR>(id));
  DestroyWindow(Poster_);
  if (ComStarted_) CoUninitialize();
}

std::unique_ptr<TNativeWindow> TWin32WidgetSet::CreateWindow(TNativeEvents& events) {
  return std::make_unique<TWin32Window>(events, *this);
}

std::unique_ptr<TNativeEdit> TWin32WidgetSet::CreateEdit(TNativeControl& parent, TNativeEvents& events) {
  return std::make_unique<TWin32Edit>(HandleOf(parent), events, *this);
}

std::unique_ptr<TNativePaintBox> TWin32WidgetSet::CreatePaintBox(TNativeControl& parent, TNativeEvents& events) {
  return std::make_unique<TWin32PaintBox>(HandleOf(parent), events, *this);
}

std::unique_ptr<TNativeLabel> TWin32WidgetSet::CreateLabel(TNativeControl& parent, TNativeEvents& events) {
  return std::make_unique<TWin32Label>(HandleOf(parent), events, *this);
}

std::shared_ptr<TNativeFont> TWin32WidgetSet::KeptFont(const TFontDesc& font) { return Fonts_.Find(font); }

TTextMetrics TWin32WidgetSet::FontMetrics(const TFontDesc& font) { return KeptFont(font)->Metrics(); }

int TWin32WidgetSet::TextWidth(const TFontDesc& font, std::string_view text) {
  return KeptFont(font)->TextWidth(text);
}

int TWin32WidgetSet::ScreenPixelsPerInch() {
  const HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

TSize TWin32WidgetSet::ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void TWin32WidgetSet::ReleaseCapture() { ::ReleaseCapture(); }

void TWin32WidgetSet::MessageBox(const AnsiString& text, const AnsiString& caption, TMessageBoxIcon icon) {
  const HWND active = GetActiveWindow();
  const HWND focus = GetFocus();
  // Task-modal: every window of the program waits for the box.
  const UINT style = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | (icon == TMessageBoxIcon::Stop ? MB_ICONSTOP : 0);
  MessageBoxW(nullptr, ToWide(text).c_str(), ToWide(caption).c_str(), style);
  if (active && IsWindow(active)) SetActiveWindow(active);
  if (focus && IsWindow(focus)) SetFocus(focus);
}

void TWin32WidgetSet::Dispatch(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
    DispatchMessageW(&msg);
    return;
  }
  ForgetKeyTaken();
  DispatchMessageW(&msg);
  if (!KeyWasTaken()) TranslateMessage(&msg);
}

void TWin32WidgetSet::RunLoop() {
  if (QuitPending_) {
    QuitPending_ = false;
    return;
  }
  ++LoopDepth_;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    Dispatch(msg);
    if (QuitTaken_) break;
  }
  QuitTaken_ = false;
  --LoopDepth_;
}

void TWin32WidgetSet::PostQuit() { PostMessageW(Poster_, WM_QUILLMARK_QUIT, 0, 0); }

void TWin32WidgetSet::QueueCall(std::function<void()> call) {
  Calls_.push_back(std::move(call));
  PostMessageW(Poster_, WM_QUILLMARK_CALL, 0, 0);
}

void TWin32WidgetSet::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Left for the loop that waits for it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

int TWin32WidgetSet::StartTimer(int milliseconds, std::function<void()> tick) {
  const int id = ++LastTimerId_;
  Timers_[id] = std::move(tick);
  ::SetTimer(Poster_, static_cast<UINT_PTR>(id), static_cast<UINT>(std::max(milliseconds, 1)), nullptr);
  return id;
}

void TWin32WidgetSet::KillTimer(int id) {
  if (Timers_.erase(id)) ::KillTimer(Poster_, static_cast<UINT_PTR>(id));
}

// A native popup menu, each entry's keys right-aligned after a tab; the
// command ids are the entries' indexes plus one (0 is no choice).
int TWin32WidgetSet::PopupMenu(TNativeControl& control, TPoint at, const std::vector<TMenuEntry>& entries,
                               bool byKeyboard) {
  HWND owner = HandleOf(control);
  HMENU menu = CreatePopupMenu();
  if (!menu) return -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    AnsiString text = entries[i].Caption;
    const AnsiString keys = ShortCutText(entries[i].ShortCut);
    if (!keys.empty()) text += "\t" + keys;
    AppendMenuW(menu, MF_STRING | (entries[i].Enabled ? 0 : MF_GRAYED), i + 1, ToWide(text).c_str());
  }
  POINT p{at.X, at.Y};
  ClientToScreen(owner, &p);
  // Opened by the keyboard, the menu starts on its first entry: the key
  // waits in the queue the menu's own loop reads.
  if (byKeyboard) PostMessageW(owner, WM_KEYDOWN, VK_DOWN, 0);
  const int chosen = static_cast<int>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, p.x, p.y, 0, owner, nullptr));
  DestroyMenu(menu);
  return chosen > 0 ? chosen - 1 : -1;
}

namespace {
// Hands the clipboard `bytes` bytes from `data` in `format`.
void PutOnClipboard(UINT format, const void* data, size_t bytes) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return;
  void* locked = GlobalLock(memory);
  if (!locked) {
    GlobalFree(memory);
    return;
  }
  std::memcpy(locked, data, bytes);
  GlobalUnlock(memory);
  if (!SetClipboardData(format, memory)) GlobalFree(memory);
}

// Lines end as the system's do.
AnsiString WithSystemLineEnds(const AnsiString& text) {
  AnsiString lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
    lines += text[i];
  }
  return lines;
}

// Both as Unicode and as text in the ANSI code page, which programs that
// read only the latter take as it is.
void PutTextOnClipboard(HWND owner, const AnsiString& lines, const std::wstring& wide) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  PutOnClipboard(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  PutOnClipboard(CF_TEXT, lines.c_str(), lines.size() + 1);
  CloseClipboard();
}

}  // namespace

bool WaitCursorShown() { return WaitCursorOn; }

void TWin32WidgetSet::SetClipboardText(AnsiString text) {
  if (text.size() < TClipboardWork::LongTextBytes) {
    ClipboardWork_->Forget();
    const AnsiString lines = WithSystemLineEnds(text);
    PutTextOnClipboard(Poster_, lines, ToWide(lines));
    return;
  }
  ClipboardWork_->Start([owner = Poster_, text = std::move(text)]() -> std::function<void()> {
    auto lines = std::make_shared<AnsiString>(WithSystemLineEnds(text));
    auto wide = std::make_shared<std::wstring>(ToWide(*lines));
    return [owner, lines, wide] { PutTextOnClipboard(owner, *lines, *wide); };
  });
}

// The desktop shows each window by its own caption; the title names the
// program's hidden window, as the system's task lists may show it.
void TWin32WidgetSet::SetApplicationTitle(const AnsiString& title) {
  SetWindowTextW(Poster_, ToWide(title).c_str());
}

LRESULT CALLBACK TWin32WidgetSet::PosterProc(HWND window, UINT msg, WPARAM w, LPARAM l) {
  if (auto* self = reinterpret_cast<TWin32WidgetSet*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
    return self->Posted(msg, w, l);
  return DefWindowProcW(window, msg, w, l);
}

LRESULT TWin32WidgetSet::Posted(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_QUILLMARK_QUIT:
      if (LoopDepth_ > 0) QuitTaken_ = true;
      else QuitPending_ = true;
      return 0;
    case WM_QUILLMARK_CALL: {
      if (Calls_.empty()) return 0;
      const std::function<void()> call = std::move(Calls_.front());
      Calls_.pop_front();
      call();
      return 0;
    }
    case WM_TIMER: {
      const auto timer = Timers_.find(static_cast<int>(w));
      if (timer == Timers_.end()) return 0;
      // Copied: the tick may kill its own timer.
      const std::function<void()> tick = timer->second;
      tick();
      return 0;
    }
    default: return DefWindowProcW(Poster_, msg, w, l);
  }
}

std::unique_ptr<TWidgetSetInstallation> InstallWin32WidgetSet() {
  return std::make_unique<TWidgetSetInstallation>(std::make_unique<TWin32WidgetSet>());
}
