// The code page 950 table, asked of rtl's conversion in one call for the
// whole plane: every code point from 0x80 except the surrogates.
#include "engine/AnsiTable.h"

#include <string>

#include "rtl/AnsiString.h"

namespace engine {

// A code page 950 character is one byte, or two when the first is a lead
// byte; "?" can only stand for a character the code page lacks, since U+003F
// is not among the input.
void FillUnicodeToAnsiMap(std::vector<uint16_t>& map) {
  std::u16string units;
  units.reserve(0x10000);
  for (uint32_t cp = 0x80; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) units += char16_t(cp);
  const AnsiString bytes = Utf16ToAnsi(units);
  size_t at = 0;
  for (char16_t unit : units) {
    if (at >= bytes.size()) break;
    uint8_t b = uint8_t(bytes[at]);
    if (IsLeadByte(b) && at + 1 < bytes.size()) {
      map[unit] = uint16_t(b << 8 | uint8_t(bytes[at + 1]));
      at += 2;
    } else {
      if (b != '?') map[unit] = b;
      at += 1;
    }
  }
}

}  // namespace engine
