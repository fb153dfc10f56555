// Which keys type control characters, and what an edit holds for typed text.
#include "controls/Typing.h"

namespace {
struct TControlKey {
  uint16_t Key;
  char Character;
};
// Both functions below read this one table, so a row added here changes which keys type and which
// characters are accepted.
constexpr TControlKey ControlKeys[] = {
    {VK_RETURN, '\r'},
    {VK_ESCAPE, '\x1b'},
    {VK_BACK, '\b'},
    {VK_TAB, '\t'},
};
}  // namespace

char ControlCharacterTypedBy(uint16_t key) {
  for (const TControlKey& k : ControlKeys)
    if (k.Key == key) return k.Character;
  return 0;
}

// Tab (0x09) passes through the table, while 0x03 is refused.
bool IsTypedCharacter(char16_t unit) {
  if (unit >= 0x20) return true;
  for (const TControlKey& k : ControlKeys)
    if (static_cast<char16_t>(k.Character) == unit) return true;
  return false;
}

// Counts bytes after conversion and refuses the whole text: with MaxBytes 10 and 8 kept, 2 bytes
// fit but 3 give nullopt.
std::optional<AnsiString> TEditTyping::Held(std::u16string_view typed, size_t keptBytes) const {
  AnsiString held = Utf16ToAnsi(typed);
  if (MaxBytes > 0 && keptBytes + held.size() > static_cast<size_t>(MaxBytes)) return std::nullopt;
  return held;
}
