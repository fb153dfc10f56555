// Format settings from the user's locale: the order and separators of dates,
// the clock of times, the decimal separator.
#include "rtl/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

namespace {

// The locale a category effectively uses: LC_ALL, then the category, then LANG.
std::string EffectiveLocaleName(const char* category) {
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "C";
}

bool IsPlainCLocale(const std::string& name) {
  return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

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

TFormatSettings TFormatSettings::FromLocale() {
  TFormatSettings fs = Invariant();
  std::string timeName = EffectiveLocaleName("LC_TIME");
  if (!IsPlainCLocale(timeName)) {
    // LC_CTYPE of the same name tells the codeset its time words are in.
    if (locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, timeName.c_str(), nullptr)) {
      ReadDatePattern(nl_langinfo_l(D_FMT, loc), fs);
      ReadTimePattern(nl_langinfo_l(T_FMT, loc), fs);
      // "上午" of zh_TW.BIG5 is Big5 already, that of zh_TW.UTF-8 is UTF-8.
      const char* codeset = nl_langinfo_l(CODESET, loc);
      const char* am = nl_langinfo_l(AM_STR, loc);
      const char* pm = nl_langinfo_l(PM_STR, loc);
      if (am && *am) fs.TimeAMString = CharsetToAnsi(am, codeset);
      if (pm && *pm) fs.TimePMString = CharsetToAnsi(pm, codeset);
      freelocale(loc);
    }
  }
  std::string numericName = EffectiveLocaleName("LC_NUMERIC");
  if (!IsPlainCLocale(numericName)) {
    if (locale_t loc = newlocale(LC_NUMERIC_MASK, numericName.c_str(), nullptr)) {
      const char* radix = nl_langinfo_l(RADIXCHAR, loc);
      const char* thousands = nl_langinfo_l(THOUSEP, loc);
      if (radix && std::strlen(radix) == 1) fs.DecimalSeparator = radix[0];
      if (thousands && std::strlen(thousands) == 1) fs.ThousandSeparator = thousands[0];
      freelocale(loc);
    }
  }
  return fs;
}

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = TFormatSettings::FromLocale();
  return settings;
}
