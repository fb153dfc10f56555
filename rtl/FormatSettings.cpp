// Format settings from a locale's patterns: the order and separators of
// dates, the clock of times, the decimal separator. Where the patterns come
// from is in FormatSettings_<platform>.cpp.
#include "rtl/FormatSettings.h"

namespace {

bool IsAsciiPunct(char c) {
  return c > ' ' && c < 0x7F && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t p; (p = text.find(from)) != std::string::npos;) text.replace(p, from.size(), to);
}

// Turns a strftime date pattern ("%d.%m.%Y", "%m/%d/%y", "%F") into the
// classic letters; the first single ASCII punctuation between fields becomes
// the date separator. Patterns with other literals keep their field order
// and take "/".
void ReadDatePattern(std::string pattern, TFormatSettings& fs) {
  ReplaceAll(pattern, "%F", "%Y-%m-%d");
  ReplaceAll(pattern, "%D", "%m/%d/%y");
  std::string out;
  char sep = 0;
  bool pendingLiteral = false;
  std::string literal;
  int fields = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      char f = pattern[++i];
      if (f == 'E' || f == 'O' || f == '-' || f == '_' || f == '0') {
        if (i + 1 >= pattern.size()) break;
        f = pattern[++i];
      }
      const char* piece = f == 'Y' ? "yyyy" : f == 'y' ? "yy" : f == 'C' ? "" :
                          f == 'm' ? "mm" : (f == 'd' || f == 'e') ? "dd" : (f == 'b' || f == 'h') ? "mmm" :
                          f == 'B' ? "mmmm" : f == 'a' ? "ddd" : f == 'A' ? "dddd" : nullptr;
      if (!piece) continue;
      if (!*piece) continue;
      if (fields > 0 && pendingLiteral) {
        if (literal.size() == 1 && IsAsciiPunct(literal[0])) {
          if (!sep) sep = literal[0];
        }
        out += '/';
      }
      pendingLiteral = false;
      literal.clear();
      out += piece;
      ++fields;
    } else {
      pendingLiteral = true;
      literal += pattern[i];
    }
  }
  if (fields < 3) return;
  fs.ShortDateFormat = out;
  fs.DateSeparator = sep ? sep : '/';
}

void ReadTimePattern(std::string pattern, TFormatSettings& fs) {
  ReplaceAll(pattern, "%T", "%H:%M:%S");
  ReplaceAll(pattern, "%r", "%I:%M:%S %p");
  ReplaceAll(pattern, "%R", "%H:%M");
  bool twelve = pattern.find("%I") != std::string::npos || pattern.find("%l") != std::string::npos;
  bool seconds = pattern.find("%S") != std::string::npos;
  size_t m = pattern.find("%M");
  if (m == std::string::npos) return;
  char sep = ':';
  if (m >= 1 && IsAsciiPunct(pattern[m - 1])) sep = pattern[m - 1];
  fs.TimeSeparator = sep;
  fs.LongTimeFormat = std::string(twelve ? "h" : "hh") + ":nn" + (seconds ? ":ss" : "") + (twelve ? " AMPM" : "");
}

// Turns a Windows date picture ("yyyy/M/d", "dd.MM.yyyy", "M/d/yyyy") into
// the classic letters by the same rules as a strftime pattern: the first
// single ASCII punctuation between fields is the date separator, quoted or
// other literals keep the field order and take "/".
void ReadDatePicture(std::string_view picture, TFormatSettings& fs) {
  std::string out;
  char sep = 0;
  bool pendingLiteral = false;
  std::string literal;
  int fields = 0;
  for (size_t i = 0; i < picture.size();) {
    char c = picture[i];
    if (c == '\'') {
      size_t end = picture.find('\'', i + 1);
      if (end == std::string_view::npos) end = picture.size();
      pendingLiteral = true;
      literal += std::string(picture.substr(i + 1, end - i - 1)) + "''";  // never one punctuation
      i = end + 1;
      continue;
    }
    if (c != 'd' && c != 'M' && c != 'y' && c != 'g') {
      pendingLiteral = true;
      literal += c;
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    i += n;
    if (c == 'g') continue;  // the era: the classic letters have none
    std::string piece = c == 'y' ? (n <= 2 ? "yy" : "yyyy") : std::string(n > 4 ? 4 : n, c == 'M' ? 'm' : 'd');
    if (fields > 0 && pendingLiteral) {
      if (literal.size() == 1 && IsAsciiPunct(literal[0]) && !sep) sep = literal[0];
      out += '/';
    }
    pendingLiteral = false;
    literal.clear();
    out += piece;
    ++fields;
  }
  if (fields < 3) return;
  fs.ShortDateFormat = out;
  fs.DateSeparator = sep ? sep : '/';
}

// Turns a Windows time picture ("tt hh:mm:ss", "HH:mm:ss", "h:mm tt") into
// the classic letters, keeping where the AM/PM marker stands; the
// punctuation before the minutes is the time separator.
void ReadTimePicture(std::string_view picture, TFormatSettings& fs) {
  size_t m = picture.find('m');
  if (m == std::string_view::npos) return;
  std::string out;
  for (size_t i = 0; i < picture.size();) {
    char c = picture[i];
    size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    if (c == '\'') {
      size_t end = picture.find('\'', i + 1);
      if (end == std::string_view::npos) end = picture.size();
      out += std::string(picture.substr(i, end - i + 1));
      i = end + 1;
      continue;
    }
    i += n;
    if (c == 'h' || c == 'H') out += n >= 2 ? "hh" : "h";
    else if (c == 'm') out += n >= 2 ? "nn" : "n";
    else if (c == 's') out += n >= 2 ? "ss" : "s";
    else if (c == 't') out += "AMPM";
    else if (IsAsciiPunct(c)) out += std::string(n, ':');
    else out += std::string(n, c);
  }
  char sep = (m >= 1 && IsAsciiPunct(picture[m - 1])) ? picture[m - 1] : ':';
  fs.TimeSeparator = sep;
  fs.LongTimeFormat = out;
}

}  // namespace

TFormatSettings TFormatSettings::Invariant() { return TFormatSettings{}; }

TFormatSettings TFormatSettings::FromPatterns(std::string_view datePattern, std::string_view timePattern,
                                              std::string_view decimal, std::string_view thousands) {
  TFormatSettings fs = Invariant();
  ReadDatePattern(std::string(datePattern), fs);
  ReadTimePattern(std::string(timePattern), fs);
  if (decimal.size() == 1) fs.DecimalSeparator = decimal[0];
  if (thousands.size() == 1) fs.ThousandSeparator = thousands[0];
  return fs;
}

TFormatSettings TFormatSettings::FromPictures(std::string_view shortDatePicture, std::string_view timePicture,
                                              std::string_view decimal, std::string_view thousands) {
  TFormatSettings fs = Invariant();
  ReadDatePicture(shortDatePicture, fs);
  ReadTimePicture(timePicture, fs);
  if (decimal.size() == 1) fs.DecimalSeparator = decimal[0];
  if (thousands.size() == 1) fs.ThousandSeparator = thousands[0];
  return fs;
}

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = TFormatSettings::FromLocale();
  return settings;
}
