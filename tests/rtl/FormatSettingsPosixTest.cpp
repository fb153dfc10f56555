// Format settings taken from the locale as glibc has it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

#include "rtl/FormatSettings.h"

// glibc's newlocale keeps the search path it builds from LOCPATH; that is
// the C library's, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\nleak:__argz_create_sep\n"; }

namespace {

// Sets locale variables, calls TFormatSettings::FromLocale and compares the dates, times and
// separators it returns. The environment belongs to the whole process, so this fixture removes the
// LC_ variables after each test, or one test's locale would carry into the next. A derived fixture
// adds two compiled locales, built once for its suite and found through LOCPATH, and skips its
// tests when they could not be built.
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

// Real locales, compiled for the test with localedef into a directory of its
// own (LOCPATH), since a fresh machine may have none but C installed.
class CompiledLocales : public LocaleEnv {
 protected:
  // Runs once before the suite's first test and reports only through Dir and Missing. An empty Dir
  // means there is no directory, Missing that a compilation failed; SetUp turns either into a
  // skip.
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/rtllocalesXXXXXX";
    if (!mkdtemp(tmpl)) return;
    Dir = tmpl;
    for (const char* locale : {"zh_TW BIG5 zh_TW.BIG5", "de_DE ISO-8859-1 de_DE.ISO-8859-1"}) {
      std::string input, charmap, name;
      // The entry splits at blanks: "zh_TW BIG5 zh_TW.BIG5" gives source zh_TW, character map BIG5
      // and output directory zh_TW.BIG5. That last name has to be the one the tests put into
      // LC_ALL, since glibc looks for a directory of that name under LOCPATH.
      std::istringstream(locale) >> input >> charmap >> name;
      std::string command = "localedef -i " + input + " -f " + charmap + " '" + Dir + "/" + name +
                            "' >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) Missing = true;
    }
  }
  static void TearDownTestSuite() {
    if (!Dir.empty()) std::system(("rm -rf '" + Dir + "'").c_str());
  }
  void SetUp() override {
    if (Dir.empty() || Missing) GTEST_SKIP() << "localedef or its locale sources are not installed";
    setenv("LOCPATH", Dir.c_str(), 1);
    // A LANG from the machine would fill in for every category a test leaves unset.
    unsetenv("LANG");
  }
  // The base class clears only the LC_ variables, so the two set for this suite are removed here.
  void TearDown() override {
    LocaleEnv::TearDown();
    unsetenv("LOCPATH");
    unsetenv("LANG");
  }
  static inline std::string Dir;
  static inline bool Missing = false;
};

TEST_F(CompiledLocales, TimeWordsOfABig5LocaleStayBig5) {
  setenv("LC_ALL", "zh_TW.BIG5", 1);
  TFormatSettings fs = TFormatSettings::FromLocale();
  EXPECT_EQ(fs.TimeAMString, "\xA4\x57\xA4\xC8");  // 上午
  EXPECT_EQ(fs.TimePMString, "\xA4\x55\xA4\xC8");  // 下午
  EXPECT_EQ(fs.ShortDateFormat, "yyyy/mm/dd");
}

// Each category is looked up by itself: LC_ALL first, then LC_TIME or LC_NUMERIC, then LANG. In
// "one category from LANG", LC_TIME is C and gives yyyy/mm/dd, while the unset LC_NUMERIC falls
// through to the German LANG and gives a comma.
TEST_F(CompiledLocales, AllThenTheCategoryThenLang) {
  struct Case { const char* name; const char* all; const char* time; const char* numeric; const char* lang;
                const char* shortDate; char decimal; };
  const Case cases[] = {
      {"LANG alone", nullptr, nullptr, nullptr, "de_DE.ISO-8859-1", "dd/mm/yyyy", ','},
      {"categories over LANG", nullptr, "C", "C", "de_DE.ISO-8859-1", "yyyy/mm/dd", '.'},
      {"one category from LANG", nullptr, "C", nullptr, "de_DE.ISO-8859-1", "yyyy/mm/dd", ','},
      {"LC_ALL over the categories", "C", "de_DE.ISO-8859-1", "de_DE.ISO-8859-1", nullptr, "yyyy/mm/dd", '.'},
      {"LC_ALL over LANG", "de_DE.ISO-8859-1", nullptr, nullptr, "C", "dd/mm/yyyy", ','},
      {"empty LC_ALL counts as unset", "", "de_DE.ISO-8859-1", nullptr, nullptr, "dd/mm/yyyy", '.'},
  };
  for (const Case& c : cases) {
    for (auto [var, value] : {std::pair{"LC_ALL", c.all}, std::pair{"LC_TIME", c.time},
                              std::pair{"LC_NUMERIC", c.numeric}, std::pair{"LANG", c.lang}}) {
      // Null removes the variable, so a row inherits nothing from the row before. An empty string
      // is still set, which is what the last row needs: its empty LC_ALL must let LC_TIME through.
      if (value) setenv(var, value, 1); else unsetenv(var);
    }
    TFormatSettings fs = TFormatSettings::FromLocale();
    EXPECT_EQ(fs.ShortDateFormat, c.shortDate) << c.name;
    EXPECT_EQ(fs.DecimalSeparator, c.decimal) << c.name;
  }
}

// The name matches no locale, so the settings must come from the built-in defaults and no error
// may reach the caller.
TEST_F(LocaleEnv, UnknownLocaleFallsBackToInvariant) {
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  TFormatSettings fs = TFormatSettings::FromLocale();
  EXPECT_EQ(fs.ShortDateFormat, "yyyy/mm/dd");
}

}  // namespace
