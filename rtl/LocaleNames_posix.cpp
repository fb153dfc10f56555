// The locale name a category follows, as glibc resolves it.
#include "rtl/LocaleNames_posix.h"

#include <cstdlib>

std::string EffectiveLocaleName(const char* category) {
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "C";
}

bool IsPlainCLocale(const std::string& name) { return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0; }
