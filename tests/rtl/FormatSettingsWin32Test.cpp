// Format settings from the Windows user locale: a Traditional Chinese user
// gets year/month/day, a 12-hour clock with its AM/PM words in Big5.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "rtl/FormatSettings.h"

namespace {

std::wstring UserLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  return name;
}

TEST(UserLocale, TraditionalChineseDatesTimesAndWords) {
  if (UserLocaleName() != L"zh-TW") GTEST_SKIP() << "the user locale is not zh-TW";
  TFormatSettings fs = TFormatSettings::FromLocale();
  EXPECT_EQ(fs.ShortDateFormat, "yyyy/m/d");
  EXPECT_EQ(fs.DateSeparator, '/');
  EXPECT_EQ(fs.DecimalSeparator, '.');
  EXPECT_EQ(fs.TimeAMString, "\xA4\x57\xA4\xC8");  // 上午
  EXPECT_EQ(fs.TimePMString, "\xA4\x55\xA4\xC8");  // 下午
  EXPECT_NE(fs.LongTimeFormat.find("AMPM"), AnsiString::npos) << fs.LongTimeFormat;
}

}  // namespace
