// What typing makes, the same in every widget set: which keys and
// characters type, and what typing may make of an edit's text. The widget
// sets bring only what their desktop decides (its keys, its letter case).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "controls/WidgetSet.h"

// The control character a key types: Enter, Escape, Backspace and Tab
// type theirs; 0 for every other key.
char ControlCharacterTypedBy(uint16_t key);
// Whether a UTF-16 unit that arrives as typed text types: every character
// but the control characters of keys other than those four.
bool IsTypedCharacter(char16_t unit);

// What typing may make of an edit's text: one letter case, turned as it is
// typed; a character the code page lacks held as "?" (and shown as held, so
// that screen and text never differ); at most MaxBytes bytes of ANSI text.
struct TEditTyping {
  TNativeEditCase Case = TNativeEditCase::Normal;
  int MaxBytes = 0;  // 0: no limit

  // `text` turned to the edit's letter case by the desktop's own mappings,
  // which take the text and change it in place.
  template <typename TText, typename TUpper, typename TLower>
  void TurnCase(TText& text, TUpper upper, TLower lower) const {
    if (Case == TNativeEditCase::Upper) upper(text);
    if (Case == TNativeEditCase::Lower) lower(text);
  }

  // The ANSI text the edit holds for `typed` (already in its letter case)
  // while `keptBytes` bytes of its text stay beside it; nothing when the
  // two together would pass the limit.
  std::optional<AnsiString> Held(std::u16string_view typed, size_t keptBytes) const;
};
