// What every Win32-backed native control shares: its window handle, the
// window procedure that hands messages to it, and the settings every
// control takes (bounds, visibility, colour, font, pointer shape).
#pragma once

#include <memory>

#include "widgetset/win32/Win32Api.h"

class TWin32Font;
class TWin32WidgetSet;

// A window of ours: found from its handle, it handles the window's messages.
class TWin32Handle {
 public:
  TWin32Handle(TNativeEvents& events, TWin32WidgetSet& widgetSet) : Events_(events), WidgetSet_(widgetSet) {}
  virtual ~TWin32Handle();
  TWin32Handle(const TWin32Handle&) = delete;
  TWin32Handle& operator=(const TWin32Handle&) = delete;

  HWND Handle() const { return Handle_; }
  // The native behind a window of this thread; null for any other window.
  static TWin32Handle* FromHandle(HWND window);
  // The procedure of our own window classes.
  static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM w, LPARAM l);

  // A child control asks its parent's handling of these: its colours, and
  // the notifications a system control sends to its parent.
  virtual HBRUSH ControlColor(HDC dc) { return nullptr; }
  virtual void Notified(WORD code) {}

 protected:
  // Takes the window over; a window of a system class (`subclass`) keeps
  // its class's procedure for what we leave to it.
  void Attach(HWND window, bool subclass);
  virtual LRESULT HandleMessage(UINT msg, WPARAM w, LPARAM l);
  // What the window's class does with a message.
  LRESULT DefaultProc(UINT msg, WPARAM w, LPARAM l);

  TNativeEvents& Events() { return Events_; }
  TWin32WidgetSet& WidgetSet() { return WidgetSet_; }

  // Settings shared by every kind of native.
  void ApplyBounds(const TRect& bounds);
  TSize ClientArea() const;
  void ApplyColor(TColorRef color);
  void ApplyFont(const TFontDesc& font, TColorRef color);
  void ApplyExStyle(DWORD exStyle, bool on);

  TColorRef Color_ = 0xFFFFFF;
  TColorRef TextColor_ = 0;
  HBRUSH Brush_ = nullptr;                // the background, in Color_
  std::shared_ptr<TNativeFont> Font_;     // kept while the window shows it
  TCursor Cursor_ = 0;

 private:
  TNativeEvents& Events_;
  TWin32WidgetSet& WidgetSet_;
  HWND Handle_ = nullptr;
  WNDPROC ClassProc_ = nullptr;  // a system class's procedure; null: DefWindowProcW
};

template <class Interface>
class TWin32Native : public Interface, public TWin32Handle {
 public:
  TWin32Native(TNativeEvents& events, TWin32WidgetSet& widgetSet) : TWin32Handle(events, widgetSet) {}

  void SetBounds(const TRect& bounds) override { ApplyBounds(bounds); }
  TSize ClientSize() const override { return ClientArea(); }
  void SetVisible(bool visible) override { ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE); }
  void SetEnabled(bool enabled) override { EnableWindow(Handle(), enabled); }
  void SetFocus() override { ::SetFocus(Handle()); }
  bool Focused() const override { return GetFocus() == Handle(); }
  void SetColor(TColorRef color) override { ApplyColor(color); }
  void SetFont(const TFontDesc& font, TColorRef color) override { ApplyFont(font, color); }
  void SetCursor(TCursor cursor) override { Cursor_ = cursor; }
  void Invalidate() override { ::InvalidateRect(Handle(), nullptr, FALSE); }
};
