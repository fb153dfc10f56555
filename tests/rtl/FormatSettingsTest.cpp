// Format settings from a locale's patterns: strftime patterns and Windows
// pictures translated to the classic letters.
#include <gtest/gtest.h>

#include "rtl/FormatSettings.h"

namespace {

// Feeds tables of locale patterns to the two translators, FromPatterns for strftime and
// FromPictures for Windows, and compares the resulting fields. The translated formats are written
// with "/" and ":" whatever the locale uses; the real separator is held in a field of its own.
// German "%d.%m.%Y" thus becomes "dd/mm/yyyy" with DateSeparator '.'. Input that gives no usable
// order must yield the default year/month/day and 24-hour clock.
TEST(LocalePatterns, TranslateToOrderSeparatorsAndClock) {
  struct Case { const char* name; const char* date; const char* time; const char* radix;
                const char* shortDate; char dateSep; const char* longTime; char decimal; };
  const Case cases[] = {
      {"de_DE", "%d.%m.%Y", "%T", ",", "dd/mm/yyyy", '.', "hh:nn:ss", ','},
      {"en_US", "%m/%d/%Y", "%r", ".", "mm/dd/yyyy", '/', "h:nn:ss AMPM", '.'},
      {"ISO", "%F", "%H:%M:%S", ".", "yyyy/mm/dd", '-', "hh:nn:ss", '.'},
      {"zh_TW", "%Y\u5E74%m\u6708%d\u65E5", "%H\u6642%M\u5206%S\u79D2", ".", "yyyy/mm/dd", '/', "hh:nn:ss", '.'},
      {"two-digit year", "%D", "%R", ".", "mm/dd/yy", '/', "hh:nn", '.'},
      {"unreadable", "%x", "", "", "yyyy/mm/dd", '/', "hh:nn:ss", '.'},
  };
  for (const Case& c : cases) {
    TFormatSettings fs = TFormatSettings::FromPatterns(c.date, c.time, c.radix, "");
    EXPECT_EQ(fs.ShortDateFormat, c.shortDate) << c.name;
    EXPECT_EQ(fs.DateSeparator, c.dateSep) << c.name;
    EXPECT_EQ(fs.LongTimeFormat, c.longTime) << c.name;
    EXPECT_EQ(fs.DecimalSeparator, c.decimal) << c.name;
  }
}

TEST(LocalePictures, TranslateToOrderSeparatorsAndClock) {
  struct Case { const char* name; const char* date; const char* time; const char* decimal;
                const char* shortDate; char dateSep; const char* longTime; char timeSep; char decimalSep; };
  // Windows writes months as M and minutes as m, so minutes become n and months m, with the letter
  // count kept: "M/d/yyyy" gives "m/d/yyyy". H and h both end as h, and it is the AMPM word, left
  // where tt stood, that marks a 12-hour clock. Quoted text and the era are dropped. A picture
  // with only a year has no order to take, hence the default.
  const Case cases[] = {
      {"zh-TW", "yyyy/M/d", "tt hh:mm:ss", ".", "yyyy/m/d", '/', "AMPM hh:nn:ss", ':', '.'},
      {"en-US", "M/d/yyyy", "h:mm:ss tt", ".", "m/d/yyyy", '/', "h:nn:ss AMPM", ':', '.'},
      {"de-DE", "dd.MM.yyyy", "HH:mm:ss", ",", "dd/mm/yyyy", '.', "hh:nn:ss", ':', ','},
      {"fi-FI", "d.M.yyyy", "H.mm.ss", ",", "d/m/yyyy", '.', "h:nn:ss", '.', ','},
      {"ISO", "yyyy-MM-dd", "HH:mm", ".", "yyyy/mm/dd", '-', "hh:nn", ':', '.'},
      {"quoted literals", "yyyy'\xA6\x7E'M'\xA4\xEB'd'\xA4\xE9'", "HH:mm:ss", ".", "yyyy/m/d", '/', "hh:nn:ss", ':', '.'},
      {"era and two-digit year", "gg yy/MM/dd", "hh:mm tt", ".", "yy/mm/dd", '/', "hh:nn AMPM", ':', '.'},
      {"unreadable", "yyyy", "", "", "yyyy/mm/dd", '/', "hh:nn:ss", ':', '.'},
  };
  for (const Case& c : cases) {
    TFormatSettings fs = TFormatSettings::FromPictures(c.date, c.time, c.decimal, "");
    EXPECT_EQ(fs.ShortDateFormat, c.shortDate) << c.name;
    EXPECT_EQ(fs.DateSeparator, c.dateSep) << c.name;
    EXPECT_EQ(fs.LongTimeFormat, c.longTime) << c.name;
    EXPECT_EQ(fs.TimeSeparator, c.timeSep) << c.name;
    EXPECT_EQ(fs.DecimalSeparator, c.decimalSep) << c.name;
  }
}

}  // namespace
