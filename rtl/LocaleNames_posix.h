// How glibc names the locale a category of the process follows, read the
// way setlocale(category, "") would: LC_ALL, then the category, then LANG.
#pragma once

#include <string>

// The locale name in force for `category` ("LC_TIME", "LC_MESSAGES"); "C"
// when none of the variables is set.
std::string EffectiveLocaleName(const char* category);

// "C", "POSIX" or "C.<codeset>": the locale of no language.
bool IsPlainCLocale(const std::string& name);
