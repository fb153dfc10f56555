// Conversions between code page 950 and Unicode through glibc's iconv.
#include "rtl/AnsiString.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// One cached conversion descriptor per direction and thread.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; `skip` tells how many input bytes make up the character
  // at a position iconv refused, which is replaced by `replacement`.
  template <typename Skip>
  std::string Run(const char* in, size_t inLen, std::string_view replacement, Skip skip) {
    std::string out;
    out.resize(inLen * 2 + 16);
    size_t used = 0;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (true) {
      char* inPtr = const_cast<char*>(in);
      size_t inLeft = inLen;
      char* outPtr = out.data() + used;
      size_t outLeft = out.size() - used;
      size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      used = outPtr - out.data();
      size_t consumed = inPtr - in;
      in += consumed;
      inLen -= consumed;
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2 + 16);
        continue;
      }
      // EILSEQ or EINVAL: a character the target lacks, or a broken sequence.
      size_t n = std::min(inLen, std::max<size_t>(1, skip(in, inLen)));
      if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + 16);
      std::memcpy(out.data() + used, replacement.data(), replacement.size());
      used += replacement.size();
      in += n;
      inLen -= n;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      if (inLen == 0) break;
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
};

size_t Utf8SequenceLength(const char* p, size_t len) {
  unsigned char b = static_cast<unsigned char>(p[0]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  if (n > len) return 1;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
  return n;
}

// A lead byte takes the next byte with it only when that byte can be a trail
// byte; otherwise the lead byte alone is dropped, so a broken pair never
// swallows the ASCII character ('/', '0', ...) after it.
size_t AnsiCharLength(const char* p, size_t len) {
  return IsLeadByte(static_cast<unsigned char>(p[0])) && len >= 2 &&
                 IsTrailByte(static_cast<unsigned char>(p[1]))
             ? 2
             : 1;
}

// A high surrogate followed by a low one is one character; a lone surrogate
// is one unit on its own, and the unit after it is read for itself.
size_t Utf16UnitPairLength(const char* p, size_t len) {
  if (len < 2) return len;
  auto isHigh = [](unsigned char b) { return b >= 0xD8 && b <= 0xDB; };
  auto isLow = [](unsigned char b) { return b >= 0xDC && b <= 0xDF; };
  return (len >= 4 && isHigh(static_cast<unsigned char>(p[1])) && isLow(static_cast<unsigned char>(p[3])))
             ? 4
             : 2;
}

size_t SingleByte(const char*, size_t) { return 1; }

}  // namespace

AnsiString Utf8ToAnsi(std::string_view utf8) {
  thread_local Converter conv("CP950", "UTF-8");
  return conv.Run(utf8.data(), utf8.size(), "?", Utf8SequenceLength);
}

std::string AnsiToUtf8(std::string_view ansi) {
  thread_local Converter conv("UTF-8", "CP950");
  return conv.Run(ansi.data(), ansi.size(), "?", AnsiCharLength);
}

AnsiString Utf16ToAnsi(std::u16string_view utf16) {
  thread_local Converter conv("CP950", "UTF-16LE");
  return conv.Run(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, "?",
                  Utf16UnitPairLength);
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  thread_local Converter conv("UTF-16LE", "CP950");
  std::string bytes = conv.Run(ansi.data(), ansi.size(), std::string_view("?\0", 2), AnsiCharLength);
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

AnsiString CharsetToAnsi(std::string_view text, const char* charset) {
  std::string_view name = charset ? charset : "";
  if (SameText(name, "UTF-8")) return Utf8ToAnsi(text);
  if (!name.empty()) {
    try {
      Converter conv("CP950", charset);
      return conv.Run(text.data(), text.size(), "?", SingleByte);
    } catch (const std::runtime_error&) {
      // An unknown character set: only its ASCII is certain.
    }
  }
  AnsiString out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return out;
}

