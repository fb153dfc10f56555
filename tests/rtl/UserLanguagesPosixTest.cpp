// The user's languages as the locale variables name them, read as gettext
// reads them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "rtl/UserLanguages.h"
#include "support/CaseNames.h"

namespace {

// Runs UserLanguages with nothing but a row's own locale variables set. SetUp saves and clears the
// four listed here, the test body sets the row's, and TearDown clears them again before putting
// the saved ones back. The environment belongs to the whole process, so these steps must not
// overlap with other threads reading or changing it.
constexpr const char* LocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

struct LanguagesRow {
  const char* name;
  std::vector<std::pair<const char*, const char*>> variables;
  std::vector<std::string> expected;
};

class UserLanguagesFromTheLocale : public ::testing::TestWithParam<LanguagesRow> {
 protected:
  void SetUp() override {
    for (const char* variable : LocaleVariables) {
      // An unset variable gives null and is not saved, while an empty one is saved as empty. The
      // value is copied into a string before unsetenv can invalidate the pointer.
      if (const char* value = getenv(variable)) Saved_.emplace_back(variable, value);
      unsetenv(variable);
    }
  }
  void TearDown() override {
    // Clearing comes first so that a variable set by the row but absent at the start does not leak
    // into later tests.
    for (const char* variable : LocaleVariables) unsetenv(variable);
    for (const auto& [variable, value] : Saved_) setenv(variable.c_str(), value.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::string>> Saved_;
};

TEST_P(UserLanguagesFromTheLocale, AreInTheOrderGettextWouldTryThem) {
  for (const auto& [variable, value] : GetParam().variables) setenv(variable, value, 1);
  EXPECT_EQ(UserLanguages(), GetParam().expected);
}

// In "fr:zh_TW::en" the empty item is dropped, and the locale from LANG follows the list. With
// C.UTF-8 the list is ignored and plain "C" is expected.
INSTANTIATE_TEST_SUITE_P(
    Rows, UserLanguagesFromTheLocale,
    ::testing::Values(
        LanguagesRow{"nothing set is the C locale", {}, {"C"}},
        LanguagesRow{"LANG alone", {{"LANG", "zh_TW.UTF-8"}}, {"zh_TW.UTF-8"}},
        LanguagesRow{"LC_MESSAGES before LANG", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_HK.UTF-8"}},
                     {"zh_HK.UTF-8"}},
        LanguagesRow{"LC_ALL before LC_MESSAGES", {{"LC_MESSAGES", "zh_TW.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}},
                     {"de_DE.UTF-8"}},
        LanguagesRow{"an empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "zh_TW.BIG5"}}, {"zh_TW.BIG5"}},
        LanguagesRow{"the LANGUAGE list comes first",
                     {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:zh_TW::en"}},
                     {"fr", "zh_TW", "en", "de_DE.UTF-8"}},
        LanguagesRow{"the C locale overrides the LANGUAGE list", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "zh_TW"}},
                     {"C"}}),
    RowName());

}  // namespace
