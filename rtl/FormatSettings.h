// How dates, times and numbers are written and read: taken once from the
// user's locale, or fixed by a caller (tests pin them).
#pragma once

#include "rtl/AnsiString.h"

struct TFormatSettings {
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  // Patterns in the classic letters: y m d for dates, h n s z for times,
  // "/" and ":" standing for the separators, AMPM for a 12-hour clock.
  AnsiString ShortDateFormat = "yyyy/mm/dd";
  AnsiString LongTimeFormat = "hh:nn:ss";
  AnsiString TimeAMString = "AM";
  AnsiString TimePMString = "PM";
  int TwoDigitYearCenturyWindow = 50;

  // The settings of the C/POSIX locale: year/month/day and a 24-hour clock.
  static TFormatSettings Invariant();
  // The settings of the user's locale (on Linux LC_TIME and LC_NUMERIC, on
  // Windows the user locale), falling back to Invariant() for whatever the
  // locale does not give.
  static TFormatSettings FromLocale();
  // The same from a locale's strftime patterns ("%d.%m.%Y", "%r") and its
  // numeric separators; what cannot be read keeps the invariant setting.
  static TFormatSettings FromPatterns(std::string_view datePattern, std::string_view timePattern,
                                      std::string_view decimal, std::string_view thousands);
  // The same from Windows pictures ("yyyy/M/d", "tt hh:mm:ss"): M for the
  // month, m for the minutes, t for the AM/PM marker, quoted literals.
  static TFormatSettings FromPictures(std::string_view shortDatePicture, std::string_view timePicture,
                                      std::string_view decimal, std::string_view thousands);
};

// The process's settings, read from the locale at first use.
TFormatSettings& FormatSettings();
