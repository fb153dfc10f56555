// Table-driven Unicode to code page 950 conversion; the table is filled by
// AnsiTable.cpp through rtl's conversion.
#include "engine/AnsiConversion.h"

#include <cstdint>
#include <vector>

#include "engine/AnsiTable.h"

namespace engine {

namespace {

// For each code point of the Basic Multilingual Plane: 0 when the code page
// lacks it, else the single byte or (lead << 8 | trail).
class UnicodeToAnsiTable {
 public:
  UnicodeToAnsiTable() : Map_(0x10000, 0) { FillUnicodeToAnsiMap(Map_); }

  // Writes the character at `o`, returning the position after it.
  char* Put(uint32_t cp, char* o) const {
    if (cp < 0x80) {
      *o++ = char(cp);
      return o;
    }
    uint16_t m = cp < 0x10000 ? Map_[cp] : 0;
    if (m == 0) {
      *o++ = '?';
    } else if (m < 0x100) {
      *o++ = char(m);
    } else {
      *o++ = char(m >> 8);
      *o++ = char(m & 0xFF);
    }
    return o;
  }

  void Append(uint32_t cp, std::string& out) const {
    if (cp < 0x80) {
      out += char(cp);
      return;
    }
    uint16_t m = cp < 0x10000 ? Map_[cp] : 0;
    if (m == 0) out += '?';
    else if (m < 0x100) out += char(m);
    else {
      out += char(m >> 8);
      out += char(m & 0xFF);
    }
  }

 private:
  std::vector<uint16_t> Map_;
};

const UnicodeToAnsiTable& Table() {
  static const UnicodeToAnsiTable table;
  return table;
}

}  // namespace

bool AppendUtf8AsAnsi(std::string_view s, std::string& out) {
  if (IsAsciiText(s)) {
    out += s;
    return true;
  }
  const UnicodeToAnsiTable& table = Table();
  // Code page 950 never takes more bytes than UTF-8 for the same text.
  size_t start = out.size();
  out.resize(start + s.size());
  char* o = out.data() + start;
  bool wellFormed = true;
  size_t i = 0;
  while (i < s.size()) {
    uint8_t b = uint8_t(s[i]);
    if (b < 0x80) {
      *o++ = char(b);
      ++i;
      continue;
    }
    size_t n = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool valid = n != 0 && i + n <= s.size();
    uint32_t cp = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; valid && k < n; ++k) {
      uint8_t c = uint8_t(s[i + k]);
      if ((c & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // The shortest form only, and no surrogate halves.
    static constexpr uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (cp < Least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
      *o++ = '?';
      wellFormed = false;
      i += n;
      continue;
    }
    if (!valid) {
      *o++ = '?';
      wellFormed = false;
      ++i;
      continue;
    }
    o = table.Put(cp, o);
    i += n;
  }
  out.resize(size_t(o - out.data()));
  return wellFormed;
}

void AppendUtf16LeAsAnsi(std::string_view bytes, std::string& out) {
  const UnicodeToAnsiTable& table = Table();
  size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    uint32_t u = uint8_t(bytes[2 * i]) | uint32_t(uint8_t(bytes[2 * i + 1])) << 8;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      uint32_t lo = uint8_t(bytes[2 * i + 2]) | uint32_t(uint8_t(bytes[2 * i + 3])) << 8;
      if (lo >= 0xDC00 && lo <= 0xDFFF) ++i;
      out += '?';
      continue;
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      out += '?';
      continue;
    }
    table.Append(u, out);
  }
  if (bytes.size() % 2) out += '?';
}

}  // namespace engine

namespace engine {

void AppendCodePointAsAnsi(uint32_t codePoint, std::string& out) { Table().Append(codePoint, out); }

void AppendCodePointAsUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace engine
