// The code page 950 table through WideCharToMultiByte, with the flags rtl
// converts with: no best fit, "?" for what the code page lacks.
#include "engine/AnsiTable.h"

#include <windows.h>

#include <string>

#include "rtl/AnsiString.h"

namespace engine {

// One call for the whole plane: every code point from 0x80 except the
// surrogates. A code page 950 character is one byte, or two when the first
// is a lead byte; "?" can only stand for a character the code page lacks,
// since U+003F is not among the input.
void FillUnicodeToAnsiMap(std::vector<uint16_t>& map) {
  std::wstring units;
  for (uint32_t cp = 0x80; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) units += static_cast<wchar_t>(cp);
  int n = WideCharToMultiByte(AnsiCodePage, WC_NO_BEST_FIT_CHARS, units.data(), static_cast<int>(units.size()),
                              nullptr, 0, "?", nullptr);
  if (n <= 0) return;  // every non-ASCII character becomes "?"
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(AnsiCodePage, WC_NO_BEST_FIT_CHARS, units.data(), static_cast<int>(units.size()),
                      bytes.data(), n, "?", nullptr);
  size_t at = 0;
  for (wchar_t unit : units) {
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
