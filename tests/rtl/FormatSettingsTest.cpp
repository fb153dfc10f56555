// Format settings taken from the locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <locale.h>

#include "rtl/FormatSettings.h"

namespace {

class LocaleEnv : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("LC_ALL");
    unsetenv("LC_TIME");
    unsetenv("LC_NUMERIC");
  }
};

TEST_F(LocaleEnv, PlainCLocaleUsesYearMonthDayAndTwentyFourHours) {
  for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
    setenv("LC_ALL", name, 1);
    TFormatSettings fs = TFormatSettings::FromLocale();
    EXPECT_EQ(fs.ShortDateFormat, "yyyy/mm/dd") << name;
    EXPECT_EQ(fs.LongTimeFormat, "hh:nn:ss") << name;
    EXPECT_EQ(fs.DateSeparator, '/') << name;
    EXPECT_EQ(fs.TimeSeparator, ':') << name;
    EXPECT_EQ(fs.DecimalSeparator, '.') << name;
  }
}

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

TEST_F(LocaleEnv, UnknownLocaleFallsBackToInvariant) {
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  TFormatSettings fs = TFormatSettings::FromLocale();
  EXPECT_EQ(fs.ShortDateFormat, "yyyy/mm/dd");
}

}  // namespace
