// Code page 950 bytes, conversions at the edges, and the "%s" formatter.
#include <gtest/gtest.h>

#include "SystemCodePage.h"
#include "rtl/AnsiString.h"
#include "rtl/Exceptions.h"

namespace {

// Pins down how text moves between code page 950 bytes, UTF-8 and UTF-16, how offsets and cuts
// respect double-byte characters, and how messages are formatted. Most tests run a table of cases
// through one or two functions and print the case's name on failure. They share no changing state,
// so their order is free. Many cases turn on one trap: a trail byte can equal an ASCII backslash
// or letter, so a byte's meaning depends on the bytes before it.
const AnsiString kAscendingMarker = "\xA1\xB6";
const AnsiString kDescendingMarker = "\xA1\xBF";

TEST(CodePage, SortMarkersAreTheBlackTriangles) {
  EXPECT_EQ(AnsiToUtf8(kAscendingMarker), "\u25B2");
  EXPECT_EQ(AnsiToUtf8(kDescendingMarker), "\u25BC");
  EXPECT_EQ(Utf8ToAnsi("\u25B2"), kAscendingMarker);
  EXPECT_EQ(Utf8ToAnsi("\u25BC"), kDescendingMarker);
}

TEST(CodePage, ConvertsTraditionalChineseBothWays) {
  // 許 is B3 5C: its trail byte is a backslash.
  const std::string utf8 = "\u8A31\u529F\u84CB abc";
  // All three characters end in 5C, so code that treats each 5C as a backslash fails here. The
  // blank also ends the last hex escape, which would otherwise take in the letters "abc".
  const AnsiString ansi = "\xB3\x5C\xA5\x5C\xBB\x5C abc";
  EXPECT_EQ(Utf8ToAnsi(utf8), ansi);
  EXPECT_EQ(AnsiToUtf8(ansi), utf8);
  EXPECT_EQ(AnsiToUtf16(ansi), u"\u8A31\u529F\u84CB abc");
  EXPECT_EQ(Utf16ToAnsi(u"\u8A31\u529F\u84CB abc"), ansi);
}

TEST(CodePage, CharactersTheCodePageLacksBecomeQuestionMarks) {
  struct Case { const char* name; std::string utf8; AnsiString ansi; };
  // One question mark stands for a whole character, not for each byte: the emoji's four UTF-8
  // bytes give a single one.
  const Case cases[] = {
      {"emoji", "a\U0001F600b", "a?b"},
      {"hangul", "\uD55C", "?"},
      {"broken utf-8", "a\xC3", "a?"},
      {"stray continuation", "\x80z", "?z"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.name;
  EXPECT_EQ(Utf16ToAnsi(u"x\U0001F600y"), "x?y");
  // The literals are split because A and B are hex digits and would be read into the escapes. Each
  // half without its partner becomes one question mark, and the letter after it survives.
  EXPECT_EQ(Utf16ToAnsi(u"\xD800" u"A\xDC00" u"B"), "?A?B") << "lone surrogates";
}

TEST(CodePage, BrokenBytesBecomeQuestionMarksAndKeepTheCharacterAfterThem) {
  struct Case { const char* name; AnsiString ansi; std::string utf8; };
  // A lead byte followed by something that cannot be a trail byte is replaced alone: A4 30 gives
  // "?0". A3 C0 is well formed but unassigned, so both bytes go into one question mark.
  const Case cases[] = {
      {"lead byte at the end", "ab\xA4", "ab?"},
      {"lead byte before a digit", "\xA4" "0", "?0"},
      {"lead byte before a slash", "\xA4/x", "?/x"},
      {"lead byte before DEL", "\xA4\x7F", "?\x7F"},
      {"pair the code page leaves unassigned", "\xA3\xC0z", "?z"},
      {"user-defined pair", "\x81\x40z", UserDefinedPairText + std::string("z")},
      {"0xFF", "\xFFz", "?z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8) << c.name;
    // The UTF-16 result is checked against the already repaired text, so both decoders must
    // replace the same bytes: A4 30 must decode like "?0".
    EXPECT_EQ(AnsiToUtf16(c.ansi), AnsiToUtf16(Utf8ToAnsi(c.utf8))) << c.name;
  }
}

TEST(CodePage, TextOfANamedCharacterSet) {
  const AnsiString morning = "\xA4\x57\xA4\xC8";  // 上午 in Big5
  EXPECT_EQ(CharsetToAnsi(morning, "BIG5"), morning);
  EXPECT_EQ(CharsetToAnsi("\u4E0A\u5348", "UTF-8"), morning);
  EXPECT_EQ(CharsetToAnsi("caf\xE9 AM", "ISO-8859-1"), "caf? AM");
  // An unknown name raises no error. Reading E9 as a lead byte of code page 950 would give the
  // same text, since a blank is no trail byte, so this does not show which character set is used
  // instead.
  EXPECT_EQ(CharsetToAnsi("caf\xE9 AM", "NO-SUCH-CHARSET"), "caf? AM");
  EXPECT_EQ(CharsetToAnsi("caf\xE9 AM", ""), "caf? AM");
}

TEST(CodePage, LeadBytesAndByteTypes) {
  EXPECT_FALSE(IsLeadByte(0x80));
  EXPECT_TRUE(IsLeadByte(0x81));
  EXPECT_TRUE(IsLeadByte(0xA1));
  EXPECT_TRUE(IsLeadByte(0xFE));
  EXPECT_FALSE(IsLeadByte(0xFF));
  EXPECT_FALSE(IsLeadByte('\\'));

  // Bytes 2 and 3 are both 5C. Only their place after B3 makes the first a trail byte and leaves
  // the second a real backslash.
  const AnsiString s = "a\xB3\x5C\\";  // 'a', 許, backslash
  EXPECT_EQ(ByteType(s, 0), TMbcsByteType::mbSingleByte);
  EXPECT_EQ(ByteType(s, 1), TMbcsByteType::mbLeadByte);
  EXPECT_EQ(ByteType(s, 2), TMbcsByteType::mbTrailByte);
  EXPECT_EQ(ByteType(s, 3), TMbcsByteType::mbSingleByte);
  // A lead byte at the very end has no trail: it stands alone.
  EXPECT_EQ(ByteType("x\xA4", 1), TMbcsByteType::mbSingleByte);
  // Past the end there is no character to be part of.
  EXPECT_EQ(ByteType("x\xA4", 7), TMbcsByteType::mbSingleByte);
  EXPECT_EQ(ByteType("", 3), TMbcsByteType::mbSingleByte);
}

TEST(CodePage, OffsetsInBytesAndInUtf16UnitsMeetAtCharacterEdges) {
  // 中 is A4 A4, 許 is B3 5C (its trail byte a backslash).
  struct Case { const char* name; AnsiString ansi; int byteIndex; int utf16Index; };
  // Offsets at character edges convert both ways without loss. In the last case 1 + 2 + 1 bytes
  // match 1 + 1 + 1 units, so 4 pairs with 3.
  const Case cases[] = {
      {"start", "ab\xA4\xA4", 0, 0},
      {"ASCII", "abc", 2, 2},
      {"after a double-byte character", "\xA4\xA4x", 2, 1},
      {"after a trail byte that looks like a backslash", "\xB3\x5C\\", 2, 1},
      {"after the backslash that follows it", "\xB3\x5C\\", 3, 2},
      {"end of mixed text", "a\xA4\xA4z", 4, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16IndexOf(c.ansi, c.byteIndex), c.utf16Index) << c.name;
    EXPECT_EQ(ByteIndexOf(AnsiToUtf16(c.ansi), c.utf16Index), c.byteIndex) << c.name;
  }
}

TEST(CodePage, OffsetsOutsideTheTextOrInsideACharacter) {
  struct ToUtf16 { const char* name; AnsiString ansi; int byteIndex; int utf16Index; };
  // Offsets outside the text are clamped to its ends, and one inside a character moves to that
  // character's end: byte 1 of A4 A4 gives unit 1.
  const ToUtf16 toUtf16[] = {
      {"before the start", "abc", -1, 0},
      {"past the end", "a\xA4\xA4", 9, 2},
      {"between a lead and its trail byte", "\xA4\xA4x", 1, 1},
  };
  for (const ToUtf16& c : toUtf16) EXPECT_EQ(Utf16IndexOf(c.ansi, c.byteIndex), c.utf16Index) << c.name;
  struct ToBytes { const char* name; std::u16string utf16; int utf16Index; int byteIndex; };
  // Byte counts are those of the code page text, where the emoji is a single "?". Units 2 and 3
  // therefore both give 2, the end of "a?".
  const ToBytes toBytes[] = {
      {"before the start", u"abc", -3, 0},
      {"past the end", u"a\u4E2D", 5, 3},
      {"between the halves of a surrogate pair", u"a\U0001F600b", 2, 2},
      {"after a character the code page lacks", u"a\U0001F600b", 3, 2},
  };
  for (const ToBytes& c : toBytes) EXPECT_EQ(ByteIndexOf(c.utf16, c.utf16Index), c.byteIndex) << c.name;
}

TEST(CodePage, AStartCutToABoundSplitsNoCharacter) {
  struct Case { const char* name; AnsiString text; size_t most; AnsiString start; };
  // A character that would cross the bound is left out whole, so the result can be a byte shorter
  // than allowed: four bytes A5 5C A5 5C cut to 3 keep only the first two.
  const Case cases[] = {
      {"shorter than the bound", "ab", 5, "ab"},
      {"single bytes", "abcdef", 4, "abcd"},
      {"a character ending on the bound", "a\xA4\xA4" "b", 3, "a\xA4\xA4"},
      {"a character across the bound", "ab\xA4\xA4", 3, "ab"},
      // 0x5C is a trail byte here, not a character of its own.
      {"a trail byte that looks like a backslash", "\xA5\x5C\xA5\x5C", 3, "\xA5\x5C"},
      {"a bound of nothing", "abc", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiLeft(c.text, c.most), c.start) << c.name;
}

TEST(CodePage, LetterCaseTouchesOnlyAsciiLetters) {
  // 0xA4 0x61 is a double-byte character whose trail byte is 'a'.
  EXPECT_EQ(AnsiUpperCase("ab\xA4\x61z"), "AB\xA4\x61Z");
  EXPECT_EQ(AnsiLowerCase("AB\xA4\x41Z"), "ab\xA4\x41z");
  EXPECT_TRUE(SameText("KeyInTime", "KEYINTIME"));
  // These are two different characters whose trail bytes happen to be 'a' and 'A'; folding case
  // byte by byte would call them equal.
  EXPECT_FALSE(SameText("\xA4\x61", "\xA4\x41"));
}

TEST(FormatText, FillsPlaceholdersInOrderAndNeverInterpretsArguments) {
  EXPECT_EQ(Format("%s: %s", {"ClientDataSet1", "Missing data provider or data packet"}),
            "ClientDataSet1: Missing data provider or data packet");
  // Placeholders inside an argument are copied as they are, so text from outside cannot use up
  // later arguments; "%%" yields one percent sign.
  EXPECT_EQ(Format("'%s' is 100%%", {"%s%d"}), "'%s%d' is 100%");
  // A placeholder with no argument left becomes nothing instead of raising an error.
  EXPECT_EQ(Format("%s and %s", {"one"}), "one and ");
}

TEST(FormatText, ComponentNamePrefix) {
  EXPECT_EQ(PrefixWithName("SearchEdit1", "Field 'X' not found"), "SearchEdit1: Field 'X' not found");
  EXPECT_EQ(PrefixWithName("", "Field 'X' not found"), "Field 'X' not found");
}

}  // namespace
