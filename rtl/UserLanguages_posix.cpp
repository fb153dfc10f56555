// The user's languages as gettext reads them: the messages locale (LC_ALL,
// LC_MESSAGES, LANG), preceded by the LANGUAGE list unless that locale is
// the plain C one, which names no language and overrides the list.
#include "rtl/UserLanguages.h"

#include <cstdlib>
#include <string_view>

#include "rtl/LocaleNames_posix.h"

std::vector<std::string> UserLanguages() {
  const std::string messages = EffectiveLocaleName("LC_MESSAGES");
  if (IsPlainCLocale(messages)) return {"C"};
  std::vector<std::string> languages;
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      if (colon != 0) languages.emplace_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  languages.push_back(messages);
  return languages;
}
