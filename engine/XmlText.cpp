// XML attribute text both ways.
#include "engine/XmlText.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "engine/AnsiConversion.h"

namespace engine {

namespace {

AttributeText AppendInEncoding(std::string_view text, bool utf8, std::string& out) {
  if (!utf8) {
    out += text;
    return AttributeText::Ok;
  }
  return AppendUtf8AsAnsi(text, out) ? AttributeText::Ok : AttributeText::BadUtf8;
}

}  // namespace

AttributeText AppendAttributeText(std::string_view raw, bool utf8, std::string& out) {
  // Without '&' there is nothing to resolve, so the text skips the intermediate copy.
  if (raw.find('&') == std::string_view::npos) return AppendInEncoding(raw, utf8, out);
  std::string plain;  // the text with references resolved, still in the document's encoding
  plain.reserve(raw.size());
  size_t i = 0;
  while (i < raw.size()) {
    if (raw[i] != '&') {
      plain += raw[i++];
      continue;
    }
    size_t semi = raw.find(';', i);
    // Allows at most 11 characters between '&' and ';', enough for "#x10FFFF", and so rejects a
    // stray '&' whose next semicolon lies far off.
    if (semi == std::string_view::npos || semi - i > 12) return AttributeText::BadReference;
    std::string_view name = raw.substr(i + 1, semi - i - 1);
    i = semi + 1;
    if (name == "amp") plain += '&';
    else if (name == "lt") plain += '<';
    else if (name == "gt") plain += '>';
    else if (name == "quot") plain += '"';
    else if (name == "apos") plain += '\'';
    else if (name.size() >= 2 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string_view digits = name.substr(hex ? 2 : 1);
      uint32_t cp = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      // The number must use up all the digits, so "&#12a;" is refused, as are overflow, zero,
      // surrogates and anything above 0x10FFFF.
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || cp == 0 ||
          cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return AttributeText::BadReference;
      // In a UTF-8 document the character joins plain as UTF-8, because the closing
      // AppendInEncoding converts the whole text once. Otherwise that call copies plain unchanged,
      // so the character must already be in the code page here.
      if (utf8) AppendCodePointAsUtf8(cp, plain);
      else if (cp < 0x80) plain += char(cp);
      else AppendCodePointAsAnsi(cp, plain);
    } else {
      return AttributeText::BadReference;
    }
  }
  return AppendInEncoding(plain, utf8, out);
}

void AppendEscaped(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // The cast matters where char is signed: bytes from 0x80 would be negative and be taken
        // for control characters. A tab becomes "&#009;", since an XML parser turns a raw tab in
        // an attribute value into a space.
        if (uint8_t(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "&#%03d;", int(uint8_t(c)));
          out += buf;
        } else {
          out += c;
        }
    }
  }
}

}  // namespace engine
