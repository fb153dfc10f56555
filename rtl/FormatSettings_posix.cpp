// Format settings from the user's locale as glibc has it: LC_TIME and
// LC_NUMERIC, named by LC_ALL, the category or LANG.
#include "rtl/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

#include "rtl/LocaleNames_posix.h"

TFormatSettings TFormatSettings::FromLocale() {
  // What a locale does not give stays empty, and FromPatterns keeps the
  // invariant setting for it.
  std::string datePattern, timePattern, radix, thousands;
  AnsiString am, pm;
  std::string timeName = EffectiveLocaleName("LC_TIME");
  if (!IsPlainCLocale(timeName)) {
    // LC_CTYPE of the same name tells the codeset its time words are in.
    if (locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, timeName.c_str(), nullptr)) {
      datePattern = nl_langinfo_l(D_FMT, loc);
      timePattern = nl_langinfo_l(T_FMT, loc);
      // "上午" of zh_TW.BIG5 is Big5 already, that of zh_TW.UTF-8 is UTF-8.
      const char* codeset = nl_langinfo_l(CODESET, loc);
      const char* amText = nl_langinfo_l(AM_STR, loc);
      const char* pmText = nl_langinfo_l(PM_STR, loc);
      if (amText && *amText) am = CharsetToAnsi(amText, codeset);
      if (pmText && *pmText) pm = CharsetToAnsi(pmText, codeset);
      freelocale(loc);
    }
  }
  std::string numericName = EffectiveLocaleName("LC_NUMERIC");
  if (!IsPlainCLocale(numericName)) {
    if (locale_t loc = newlocale(LC_NUMERIC_MASK, numericName.c_str(), nullptr)) {
      if (const char* r = nl_langinfo_l(RADIXCHAR, loc)) radix = r;
      if (const char* t = nl_langinfo_l(THOUSEP, loc)) thousands = t;
      freelocale(loc);
    }
  }
  TFormatSettings fs = FromPatterns(datePattern, timePattern, radix, thousands);
  if (!am.empty()) fs.TimeAMString = am;
  if (!pm.empty()) fs.TimePMString = pm;
  return fs;
}
