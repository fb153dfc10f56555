// The code page 950 table through glibc's iconv ("CP950"), as rtl converts.
#include "engine/AnsiTable.h"

#include <iconv.h>

namespace engine {

// One conversion per code point through the same converter rtl uses, without
// rtl's per-call buffers: a few milliseconds.
void FillUnicodeToAnsiMap(std::vector<uint16_t>& map) {
  iconv_t cd = iconv_open("CP950", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return;  // every non-ASCII character becomes "?"
  for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), 0, 0};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 4, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) continue;
    size_t n = size_t(outPtr - out);
    if (n == 1) map[cp] = uint8_t(out[0]);
    else if (n == 2) map[cp] = uint16_t(uint8_t(out[0]) << 8 | uint8_t(out[1]));
  }
  iconv_close(cd);
}

}  // namespace engine
