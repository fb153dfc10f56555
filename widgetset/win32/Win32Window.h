// A form's native window: a top-level window placed by its outer frame.
#pragma once

#include "widgetset/win32/Win32Native.h"

class TWin32Window final : public TWin32Native<TNativeWindow> {
 public:
  TWin32Window(TNativeEvents& events, TWin32WidgetSet& widgetSet);

  void SetBounds(const TRect& frame) override;
  void SetVisible(bool visible) override;
  void SetCaption(const AnsiString& caption) override;
  void Activate() override;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM w, LPARAM l) override;

 private:
  void FrameMovedByUser();

  bool Placing_ = false;     // our own moves are not reported back
  HWND LastFocus_ = nullptr; // the child that had the keyboard when the window was left
  wchar_t PendingHigh_ = 0;
};
