// A native edit: the system's EDIT control, so input methods, selection,
// undo and the clipboard come with it. Text crosses through the code page
// conversion; offsets are counted in bytes of the ANSI text.
#pragma once

#include "controls/Typing.h"
#include "widgetset/win32/Win32Native.h"

class TWin32Edit final : public TWin32Native<TNativeEdit> {
 public:
  TWin32Edit(HWND parent, TNativeEvents& events, TWin32WidgetSet& widgetSet);

  void SetText(const AnsiString& text) override;
  AnsiString Text() const override;
  void SetSelection(int start, int length) override;
  void GetSelection(int& start, int& length) const override;
  void SetReadOnly(bool readOnly) override;
  void SetMaxLength(int maxLength) override;
  void SetPasswordChar(char passwordChar) override;
  void SetCharCase(TNativeEditCase charCase) override;
  void SetBorder(bool border) override;
  void SetHideSelection(bool hide) override;

  HBRUSH ControlColor(HDC dc) override;
  void Notified(WORD code) override;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM w, LPARAM l) override;

 private:
  std::wstring WideText() const;
  // What a typed character becomes in the edit; false when typing may not
  // put it there.
  bool AcceptTyped(std::wstring& typed) const;

  TEditTyping Typing_;
  bool Pushing_ = false;   // a SetText is under way: its echo is not a change by hand
  wchar_t PendingHigh_ = 0;
};
