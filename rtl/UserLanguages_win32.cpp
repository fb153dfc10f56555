// The user's language as Windows has it: the language of its user
// interface, by name ("zh-TW").
#include "rtl/UserLanguages.h"

#include <windows.h>

std::vector<std::string> UserLanguages() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  const int n = LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
  if (n <= 1) return {};
  // Locale names are ASCII.
  return {std::string(name, name + n - 1)};
}
