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
  static bool Available(const char* name) {
    locale_t loc = newlocale(LC_ALL_MASK, name, nullptr);
    if (loc) freelocale(loc);
    return loc != nullptr;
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

TEST_F(LocaleEnv, GermanLocaleGivesDayMonthYearAndDecimalComma) {
  if (!Available("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  TFormatSettings fs = TFormatSettings::FromLocale();
  EXPECT_EQ(fs.ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(fs.DateSeparator, '.');
  EXPECT_EQ(fs.DecimalSeparator, ',');
}

TEST_F(LocaleEnv, UnknownLocaleFallsBackToInvariant) {
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  TFormatSettings fs = TFormatSettings::FromLocale();
  EXPECT_EQ(fs.ShortDateFormat, "yyyy/mm/dd");
}

}  // namespace
