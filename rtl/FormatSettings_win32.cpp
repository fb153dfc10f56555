// Format settings from the user's locale as Windows has it (GetLocaleInfoEx):
// the short date and long time pictures, the separators, the AM/PM words.
#include "rtl/FormatSettings.h"

#include <windows.h>

#include "rtl/WideText_win32.h"

#include <iterator>
#include <string>

namespace {

// One locale value as code page 950 text; empty when the locale lacks it.
AnsiString UserLocaleInfo(LCTYPE type) {
  wchar_t buf[128];
  int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buf, static_cast<int>(std::size(buf)));
  if (n <= 1) return AnsiString();
  return FromWide(std::wstring_view(buf, static_cast<size_t>(n - 1)));
}

}  // namespace

TFormatSettings TFormatSettings::FromLocale() {
  TFormatSettings fs = FromPictures(UserLocaleInfo(LOCALE_SSHORTDATE), UserLocaleInfo(LOCALE_STIMEFORMAT),
                                    UserLocaleInfo(LOCALE_SDECIMAL), UserLocaleInfo(LOCALE_STHOUSAND));
  AnsiString am = UserLocaleInfo(LOCALE_S1159), pm = UserLocaleInfo(LOCALE_S2359);
  if (!am.empty()) fs.TimeAMString = am;
  if (!pm.empty()) fs.TimePMString = pm;
  return fs;
}
