// The engine's table-driven conversion gives what rtl's converter gives.
#include <gtest/gtest.h>

#include "engine/AnsiConversion.h"
#include "rtl/AnsiString.h"

namespace {

TEST(AnsiConversion, MatchesRtlForTheBasicMultilingualPlane) {
  std::string utf8;
  std::u16string utf16;
  for (uint32_t cp = 0x20; cp < 0x10000; cp += 3) {
    // Lone surrogates have no UTF-8 form, so there is nothing to compare.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    engine::AppendCodePointAsUtf8(cp, utf8);
    utf16 += char16_t(cp);
  }
  std::string fast;
  engine::AppendUtf8AsAnsi(utf8, fast);
  EXPECT_EQ(fast, Utf8ToAnsi(utf8));
  std::string fromUtf16;
  engine::AppendUtf16LeAsAnsi(std::string_view(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2), fromUtf16);
  // fast already equals rtl's answer, so this ties the UTF-16 path to rtl too.
  EXPECT_EQ(fromUtf16, fast);
}

TEST(AnsiConversion, BrokenSequencesBecomeQuestionMarks) {
  std::string out;
  // E4 B8 opens a three-byte sequence that b cuts short, and each byte gives its own question
  // mark. The literal is split so that b doesn't join the hex escape.
  engine::AppendUtf8AsAnsi("a\xE4\xB8" "b\xFF", out);
  EXPECT_EQ(out, "a??b?");
  out.clear();
  engine::AppendUtf16LeAsAnsi(std::string("\x3D\xD8\x00\xDE" "A\x00\x00\xDC", 8), out);  // a pair, A, a lone low half
  EXPECT_EQ(out, "?A?");
}

}  // namespace
