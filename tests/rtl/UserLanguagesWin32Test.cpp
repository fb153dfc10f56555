// The user's language from Windows: the language of the user interface,
// which a Traditional Chinese Windows (and the test prefix) has as zh-TW.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "rtl/TextLanguages.h"
#include "rtl/UserLanguages.h"

namespace {

TEST(UserInterfaceLanguage, ATraditionalChineseWindowsGetsTheChineseTexts) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
  if (std::wstring(name) != L"zh-TW") GTEST_SKIP() << "the user interface language is not zh-TW";
  EXPECT_EQ(UserLanguages(), std::vector<std::string>{"zh-TW"});
  EXPECT_EQ(ProgramTextLanguage().Name, "zh_TW");
}

}  // namespace
