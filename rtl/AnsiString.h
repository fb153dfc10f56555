// Text in the system's ANSI code page: 950 (Big5) on the systems this tool
// is made for. An AnsiString is a plain byte string; the code page matters
// only where text meets Unicode (the widget set, the file system) and where
// double-byte characters must not be split.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

using AnsiString = std::string;

// The ANSI code page every AnsiString is in.
inline constexpr int AnsiCodePage = 950;

// Code page 950: bytes 0x81..0xFE open a double-byte character, and its
// second byte is 0x40..0x7E or 0xA1..0xFE.
constexpr bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE); }

enum class TMbcsByteType { mbSingleByte, mbLeadByte, mbTrailByte };

// What the byte at `index` is, scanning `s` from its start so that a trail
// byte equal to an ASCII character (0x5C '\', 0x7C '|', ...) is seen as part
// of its double-byte character.
TMbcsByteType ByteType(std::string_view s, size_t index);

// The longest start of `s` of at most `most` bytes that splits no
// double-byte character; it looks at no more of `s` than that.
std::string_view AnsiLeft(std::string_view s, size_t most);

// Conversions at the edges. A character the target cannot hold becomes "?";
// an invalid byte sequence in the source becomes "?" too.
AnsiString Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);
AnsiString Utf16ToAnsi(std::u16string_view utf16);
std::u16string AnsiToUtf16(std::string_view ansi);
// Text in a named character set (a locale's codeset: "UTF-8", "BIG5",
// "ISO-8859-1"); an unknown character set turns every non-ASCII byte to "?".
AnsiString CharsetToAnsi(std::string_view text, const char* charset);

// Where an offset in bytes of `ansi` falls in its UTF-16 form, and back:
// a caret or a selection counted by the edit in one is told in the other.
// An offset outside the text is taken at its nearer end; one inside a
// character counts that character whole.
int Utf16IndexOf(std::string_view ansi, int byteIndex);
int ByteIndexOf(std::u16string_view utf16, int utf16Index);

// Letter case of plain ASCII letters only; double-byte characters are kept
// whole (their trail bytes can look like ASCII letters).
AnsiString AnsiUpperCase(std::string_view s);
AnsiString AnsiLowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);

// "%s" placeholders filled in order, "%%" a percent sign. The arguments are
// never interpreted, so user text in them is safe.
AnsiString Format(std::string_view pattern, std::initializer_list<std::string_view> args);
