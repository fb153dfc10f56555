// Code page 950 byte rules, letter case and message formatting; the
// conversions to and from Unicode are in AnsiConversion_<platform>.cpp.
#include "rtl/AnsiString.h"

#include <algorithm>

// Walks code page 950 text from its start in steps of one or two bytes, since a trail byte cannot
// be told from a letter by its value alone. ByteType and the case mapping share this walk, and
// SameText compares two upper-cased copies. The two index functions convert the text before the
// offset and measure the result. Format fills its pattern in one pass.
TMbcsByteType ByteType(std::string_view s, size_t index) {
  size_t i = 0;
  while (i < index && i < s.size()) {
    i += (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
  }
  // The walk passes index only when that byte is the second of a pair: in A4 5C, index 1 leaves i
  // at 2.
  if (i > index) return TMbcsByteType::mbTrailByte;
  if (index < s.size() && IsLeadByte(static_cast<unsigned char>(s[index])) && index + 1 < s.size())
    return TMbcsByteType::mbLeadByte;
  return TMbcsByteType::mbSingleByte;
}

std::string_view AnsiLeft(std::string_view s, size_t most) {
  if (s.size() <= most) return s;
  size_t i = 0;
  while (i < most) {
    const size_t width = IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    if (i + width > most) break;
    i += width;
  }
  return s.substr(0, i);
}

int Utf16IndexOf(std::string_view ansi, int byteIndex) {
  byteIndex = std::clamp(byteIndex, 0, static_cast<int>(ansi.size()));
  return static_cast<int>(AnsiToUtf16(ansi.substr(0, static_cast<size_t>(byteIndex))).size());
}

int ByteIndexOf(std::u16string_view utf16, int utf16Index) {
  utf16Index = std::clamp(utf16Index, 0, static_cast<int>(utf16.size()));
  // A cut through a surrogate pair still counts one byte, as a lone half also becomes "?".
  return static_cast<int>(Utf16ToAnsi(utf16.substr(0, static_cast<size_t>(utf16Index))).size());
}

namespace {
template <typename Map>
AnsiString MapAsciiLetters(std::string_view s, Map map) {
  AnsiString out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(b) && i + 1 < out.size()) {
      ++i;  // keep the trail byte as it is
      continue;
    }
    out[i] = map(out[i]);
  }
  return out;
}
}  // namespace

AnsiString AnsiUpperCase(std::string_view s) {
  return MapAsciiLetters(s, [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; });
}

AnsiString AnsiLowerCase(std::string_view s) {
  return MapAsciiLetters(s, [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; });
}

bool SameText(std::string_view a, std::string_view b) {
  // Case mapping keeps the length, so texts of unequal size differ without being mapped.
  return a.size() == b.size() && AnsiUpperCase(a) == AnsiUpperCase(b);
}

AnsiString Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  AnsiString out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (pattern[i + 1] == 's') {
        // A placeholder beyond the last argument yields nothing; surplus arguments are ignored.
        if (next != args.end()) out += *next++;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}
