// Conversions between code page 950 and Unicode through the system's own
// tables (MultiByteToWideChar, WideCharToMultiByte), with the same "?" rules
// as on Linux: a broken sequence or a character the target lacks becomes one
// "?", and a broken pair never swallows the ASCII character after it.
#include "rtl/AnsiString.h"
#include "rtl/WideText_win32.h"

#include <windows.h>

#include <vector>

namespace {

// What each byte pair and each single high byte of the code page stands for,
// asked of the system once per process; 0 where the code page has nothing.
// One lookup per character afterwards instead of a system call per text,
// and a refusal is seen per character rather than for the whole text.
class AnsiToUnicodeTable {
 public:
  AnsiToUnicodeTable() : Pairs_(0x10000, 0), Singles_(0x100, 0) {
    for (int b = 0x80; b <= 0xFF; ++b) {
      if (IsLeadByte(static_cast<unsigned char>(b))) continue;
      char in = static_cast<char>(b);
      wchar_t out = 0;
      if (MultiByteToWideChar(AnsiCodePage, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) == 1)
        Singles_[b] = static_cast<char16_t>(out);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        wchar_t out[2] = {0, 0};
        if (MultiByteToWideChar(AnsiCodePage, MB_ERR_INVALID_CHARS, in, 2, out, 2) == 1)
          Pairs_[lead << 8 | trail] = static_cast<char16_t>(out[0]);
      }
    }
  }

  // The character at `p` (which holds `len` bytes, len >= 1) and how many
  // bytes it takes; u'?' for what the code page does not define.
  char16_t Read(const unsigned char* p, size_t len, size_t& taken) const {
    if (p[0] < 0x80) {
      taken = 1;
      return p[0];
    }
    char16_t c;
    if (IsLeadByte(p[0]) && len >= 2 && IsTrailByte(p[1])) {
      taken = 2;
      c = Pairs_[p[0] << 8 | p[1]];
    } else {
      taken = 1;
      c = Singles_[p[0]];
    }
    return c ? c : u'?';
  }

 private:
  std::vector<char16_t> Pairs_;
  std::vector<char16_t> Singles_;
};

const AnsiToUnicodeTable& AnsiTable() {
  static const AnsiToUnicodeTable table;
  return table;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Units the code page can hold one by one: a surrogate pair (a character
// beyond the Basic Multilingual Plane, which code page 950 lacks) and a lone
// surrogate each become one "?".
std::wstring BmpUnitsOnly(std::u16string_view utf16) {
  std::wstring units;
  units.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char16_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDFFF) {
      if (u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) ++i;
      units += L'?';
    } else {
      units += static_cast<wchar_t>(u);
    }
  }
  return units;
}

AnsiString UnitsToAnsi(const std::wstring& units) {
  if (units.empty()) return AnsiString();
  // No best fit: a character the code page lacks becomes "?", never a
  // look-alike.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  int n = WideCharToMultiByte(AnsiCodePage, flags, units.data(), static_cast<int>(units.size()), nullptr, 0,
                              "?", nullptr);
  AnsiString out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(AnsiCodePage, flags, units.data(), static_cast<int>(units.size()), out.data(), n, "?",
                        nullptr);
  return out;
}

// Decodes UTF-8 with the rules of the Linux side: a sequence whose length
// byte or continuation bytes are wrong is one "?" for its first byte; a
// well-formed sequence that is no character (overlong, surrogate, past
// U+10FFFF) or lies beyond the Basic Multilingual Plane is one "?".
std::wstring Utf8ToBmpUnits(std::string_view utf8) {
  std::wstring units;
  units.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      units += static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    size_t n = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    bool wellFormed = n > 1 && i + n <= utf8.size();
    char32_t cp = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; wellFormed && k < n; ++k) {
      unsigned char c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) wellFormed = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!wellFormed) {
      units += L'?';
      ++i;
      continue;
    }
    const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    bool character = cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    units += (character && cp < 0x10000) ? static_cast<wchar_t>(cp) : L'?';
    i += n;
  }
  return units;
}

}  // namespace

AnsiString Utf8ToAnsi(std::string_view utf8) { return UnitsToAnsi(Utf8ToBmpUnits(utf8)); }

AnsiString Utf16ToAnsi(std::u16string_view utf16) { return UnitsToAnsi(BmpUnitsOnly(utf16)); }

std::wstring ToWide(std::string_view ansi) {
  const std::u16string utf16 = AnsiToUtf16(ansi);
  return std::wstring(utf16.begin(), utf16.end());
}

AnsiString FromWide(std::wstring_view wide) { return Utf16ToAnsi(ToUtf16(wide)); }

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  const auto* p = reinterpret_cast<const unsigned char*>(ansi.data());
  const AnsiToUnicodeTable& table = AnsiTable();
  for (size_t i = 0, taken = 0; i < ansi.size(); i += taken) out += table.Read(p + i, ansi.size() - i, taken);
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() * 3 / 2);
  const auto* p = reinterpret_cast<const unsigned char*>(ansi.data());
  const AnsiToUnicodeTable& table = AnsiTable();
  for (size_t i = 0, taken = 0; i < ansi.size(); i += taken) AppendUtf8(table.Read(p + i, ansi.size() - i, taken), out);
  return out;
}

AnsiString CharsetToAnsi(std::string_view text, const char* charset) {
  std::string_view name = charset ? charset : "";
  if (SameText(name, "UTF-8") || SameText(name, "UTF8")) return Utf8ToAnsi(text);
  if (SameText(name, "BIG5") || SameText(name, "BIG-5") || SameText(name, "CP950"))
    return Utf16ToAnsi(AnsiToUtf16(text));
  if (SameText(name, "ISO-8859-1") || SameText(name, "ISO8859-1") || SameText(name, "LATIN1")) {
    std::u16string units(text.begin(), text.end());
    for (size_t i = 0; i < text.size(); ++i) units[i] = static_cast<unsigned char>(text[i]);
    return Utf16ToAnsi(units);
  }
  // Any other character set: only its ASCII is certain.
  AnsiString out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return out;
}
