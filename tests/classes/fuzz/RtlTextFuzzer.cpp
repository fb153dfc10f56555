// libFuzzer target: the rtl's text conversions on arbitrary bytes and
// arbitrary date values, under fixed and under fuzzed format settings.
// Input: one byte choosing the settings, eight bytes of a TDateTime, text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "rtl/DateTime.h"
#include "rtl/FileNames.h"
#include "rtl/Numbers.h"

// Feeds arbitrary bytes to the text, number, date and file name conversions, first choosing format
// settings from the mode byte. Almost all results are ignored, since the aim is to provoke a
// crash; the one property checked is that a path and its file name join back into the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const uint8_t mode = data[0];
  TDateTime dt;
  int64_t raw;
  std::memcpy(&dt, data + 1, 8);
  // The same eight bytes serve as a date and as a raw currency value. They are copied because the
  // data need not be aligned.
  std::memcpy(&raw, data + 1, 8);
  const std::string_view text(reinterpret_cast<const char*>(data + 9), size - 9);

  TFormatSettings fs;
  if (mode & 1) {
    fs.ShortDateFormat = "dd.mm.yy";
    fs.DateSeparator = '.';
    fs.DecimalSeparator = ',';
  }
  if (mode & 2) {
    fs.LongTimeFormat = "h:nn AMPM";
    fs.TimeAMString = "\xA4\x57\xA4\xC8";
  }
  // Overrides the formats chosen by the lower bits: half the text becomes each pattern.
  if (mode & 4) {
    fs.ShortDateFormat = AnsiString(text.substr(0, text.size() / 2));
    fs.LongTimeFormat = AnsiString(text.substr(text.size() / 2));
  }
  TDateTime parsed;
  TryStrToDate(text, parsed, fs);
  TryStrToTime(text, parsed, fs);
  TryStrToDateTime(text, parsed, fs);
  FormatDateTime(text, dt, fs);
  DateTimeToStr(dt, fs);
  int y, m, d, h, n, s, ms;
  DecodeDate(dt, y, m, d);
  DecodeTime(dt, h, n, s, ms);

  double f;
  TryStrToFloat(text, f, fs);
  FloatToStr(dt, fs);
  TCurrency c;
  if (TryStrToCurr(text, c, fs)) CurrToStr(c, fs);
  CurrToStr(TCurrency{raw}, fs);
  int64_t i;
  uint64_t u;
  bool b;
  TryStrToInt64(text, i);
  TryStrToUInt64(text, u);
  TryStrToBool(text, b);

  if (ExtractFilePath(text) + ExtractFileName(text) != text) std::abort();
  TitleFromExeName(text);
  // Runs past both ends on purpose: for two characters, k goes from 0 to 3.
  for (size_t k = 0; k <= text.size() + 1; ++k) {
    ByteType(text, k);
    IsPathDelimiter(text, k);
  }
  AnsiToUtf8(text);
  Utf8ToAnsi(text);
  Utf16ToAnsi(AnsiToUtf16(text));
  // An odd last byte is dropped, so five bytes give two units.
  std::u16string units(text.size() / 2, u'\0');
  std::memcpy(units.data(), text.data(), units.size() * 2);
  Utf16ToAnsi(units);
  AnsiUpperCase(text);
  Format(text, {"a", "b"});
  return 0;
}
