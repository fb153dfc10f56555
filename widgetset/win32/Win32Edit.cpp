// TWin32Edit: the EDIT control's text, selection and settings, and its events.
#include "widgetset/win32/Win32Edit.h"

#include "rtl/ScopeExit.h"
#include "widgetset/win32/Win32Input.h"
#include "widgetset/win32/Win32Text.h"

// Wraps the system's EDIT control and stands between its messages and the program's events.
// HandleMessage offers keys and typed characters to the events first, then lets EDIT act on what
// was not taken; characters also pass AcceptTyped, which applies case and length. A change comes
// back as EN_CHANGE through Notified, which stays silent while SetText is the cause. EDIT counts
// in UTF-16 units and callers in bytes of ANSI text, so selections are converted both ways against
// the current text.
TWin32Edit::TWin32Edit(HWND parent, TNativeEvents& events, TWin32WidgetSet& widgetSet)
    : TWin32Native(events, widgetSet) {
  const HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, 0, 0,
                                    0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  Attach(edit, true);
}

std::wstring TWin32Edit::WideText() const {
  // One more unit makes room for the closing null. The second resize keeps what was really copied:
  // "abc" asks for 4 units, copies 3 and ends at 3.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
  return text;
}

HBRUSH TWin32Edit::ControlColor(HDC dc) {
  if (!Brush_) return nullptr;
  // EDIT paints behind its letters with the background colour and the rest with the brush, so both
  // must be set.
  SetTextColor(dc, TextColor_);
  SetBkColor(dc, Color_);
  return Brush_;
}

void TWin32Edit::Notified(WORD code) {
  // The EDIT control tells its parent of every change at once, before it
  // returns from the key or the paste that made it.
  if (code == EN_CHANGE && !Pushing_) Events().NativeTextChanged(Text());
}

void TWin32Edit::SetText(const AnsiString& text) {
  // EN_CHANGE arrives before SetWindowTextW returns, so the flag has to stay set across that call.
  const auto pushing = ScopedValue(Pushing_, true);
  SetWindowTextW(Handle(), ToWide(text).c_str());
}

AnsiString TWin32Edit::Text() const { return FromWide(WideText()); }

void TWin32Edit::SetSelection(int start, int length) {
  const AnsiString text = Text();
  // Both ends are converted, not the length. After one two-byte character, start 2 and length 2
  // over another such character become units 1 and 2.
  SendMessageW(Handle(), EM_SETSEL, Utf16IndexOf(text, start), Utf16IndexOf(text, start + length));
}

void TWin32Edit::GetSelection(int& start, int& length) const {
  DWORD from = 0, to = 0;
  // The positions are fetched through pointers because the message's return value has only 16 bits
  // for each.
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const std::wstring text = WideText();
  start = ByteIndexOf(ToUtf16(text), static_cast<int>(from));
  // Start is already in bytes here, so the end is converted first and the difference is the length
  // in bytes.
  length = ByteIndexOf(ToUtf16(text), static_cast<int>(to)) - start;
}

void TWin32Edit::SetReadOnly(bool readOnly) { SendMessageW(Handle(), EM_SETREADONLY, readOnly, 0); }

// The limit counts bytes, which EDIT's own limit does not, so it is kept here for AcceptTyped.
void TWin32Edit::SetMaxLength(int maxLength) { Typing_.MaxBytes = maxLength; }

void TWin32Edit::SetPasswordChar(char passwordChar) {
  // A plain char may be negative above 0x7F; the cast keeps it from becoming a huge value.
  SendMessageW(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar), 0);
  Invalidate();
}

// Text already in the edit stays as it is; only later typing is turned.
void TWin32Edit::SetCharCase(TNativeEditCase charCase) { Typing_.Case = charCase; }

void TWin32Edit::SetBorder(bool border) { ApplyExStyle(WS_EX_CLIENTEDGE, border); }

// The selection stays when the focus leaves either way; hiding it only
// stops it being drawn meanwhile.
void TWin32Edit::SetHideSelection(bool hide) {
  const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
  // The style bit says "do not hide", so hiding clears it.
  SetWindowLongPtrW(Handle(), GWL_STYLE, hide ? (style & ~static_cast<LONG_PTR>(ES_NOHIDESEL)) : (style | ES_NOHIDESEL));
  Invalidate();
}

bool TWin32Edit::AcceptTyped(std::wstring& typed) const {
  Typing_.TurnCase(
      typed, [](std::wstring& text) { CharUpperBuffW(text.data(), static_cast<DWORD>(text.size())); },
      [](std::wstring& text) { CharLowerBuffW(text.data(), static_cast<DWORD>(text.size())); });
  // What stays of the text is all but the selection the typing replaces.
  int start = 0, length = 0;
  GetSelection(start, length);
  // With 10 bytes held and 4 of them selected, the new character is measured against 6. Case was
  // turned first, so the text measured is the one that would go in.
  const std::optional<AnsiString> held = Typing_.Held(ToUtf16(typed), Text().size() - static_cast<size_t>(length));
  if (!held) return false;
  typed = ToWide(*held);
  return true;
}

LRESULT TWin32Edit::HandleMessage(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (DeliverKeyDown(Events(), w, l)) return 0;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      DeliverKeyUp(Events(), w);
      break;
    case WM_CHAR: {
      const auto unit = static_cast<wchar_t>(w);
      // TypedCharacters clears PendingHigh_ when the second half arrives, so the first half is
      // copied beforehand to rebuild the pair below.
      const wchar_t high = PendingHigh_;
      const AnsiString typed = TypedCharacters(w, PendingHigh_);
      if (typed.empty()) {
        // Ctrl shortcuts (copy, paste, select all) are the control's.
        if (PendingHigh_ || unit >= 0x20 || unit == L'\t') return 0;
        break;
      }
      if (Events().NativeKeyPress(typed)) return 0;
      // Our controls keep their own tab order: a tab types nothing here.
      if (unit == L'\t') return 0;
      // Control characters add no text, so they skip the case and length rules.
      if (unit < 0x20) break;
      std::wstring text;
      if (high && IS_LOW_SURROGATE(unit)) text += high;
      text += unit;
      if (!AcceptTyped(text)) {
        MessageBeep(MB_OK);
        return 0;
      }
      // WM_CHAR carries one UTF-16 unit, so a pair goes as two messages. They go straight to
      // DefaultProc and do not pass through this filter again.
      for (wchar_t c : text) DefaultProc(WM_CHAR, c, l);
      return 0;
    }
    case WM_SETFOCUS: {
      // EDIT takes the focus first, so handlers of the event find it settled.
      const LRESULT result = DefaultProc(msg, w, l);
      Events().NativeFocusIn(TMouseFocusScope::Cause());
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = DefaultProc(msg, w, l);
      Events().NativeFocusOut();
      return result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      LRESULT result;
      {
        // EDIT takes the focus while handling the press, so WM_SETFOCUS arrives inside this scope
        // and reports the mouse as its cause. The scope ends before the event, so focus moved by a
        // handler is not put down to it.
        TMouseFocusScope byMouse;
        result = DefaultProc(msg, w, l);
      }
      DeliverMouse(Events(), Handle(), msg, w, l);
      return result;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE: {
      const LRESULT result = DefaultProc(msg, w, l);
      DeliverMouse(Events(), Handle(), msg, w, l);
      return result;
    }
    case WM_MOUSEWHEEL:
      DeliverWheel(Events(), Handle(), w, l);
      return 0;
    default: break;
  }
  return TWin32Handle::HandleMessage(msg, w, l);
}
