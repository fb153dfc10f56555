// Fast conversion of packet text (UTF-8 in XML packets, UTF-16 in binary
// ones) to code page 950. A table of the code page's characters is built
// once per process through the converter rtl uses, so the result is the
// same as rtl's, without a converter call per value. A character the code
// page cannot hold, or a broken sequence, becomes "?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// True when every byte is below 0x80: the same text in every encoding.
inline bool IsAsciiText(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Both return false when they met a broken sequence (converted to "?" all
// the same): bytes that are no UTF-8, an overlong form, a surrogate or a
// code point past U+10FFFF.
bool AppendUtf8AsAnsi(std::string_view utf8, std::string& out);
void AppendUtf16LeAsAnsi(std::string_view utf16Bytes, std::string& out);

}  // namespace engine

namespace engine {
// One Unicode code point, as a character reference names it.
void AppendCodePointAsAnsi(uint32_t codePoint, std::string& out);
void AppendCodePointAsUtf8(uint32_t codePoint, std::string& out);
}  // namespace engine
