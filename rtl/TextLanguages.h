// The tables of the program's texts, one a language, and the rule that
// picks the one a user gets.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Texts.h"

struct TTextEntry {
  TText Id;
  std::string_view Utf8;  // the text as written in its table's source, UTF-8
};

struct TLanguageTexts {
  // The language's code ("en", "zh_TW"), also the suffix of the widget
  // set's own catalogue of texts in that language.
  std::string_view Name;
  // The locales the table serves, each a language ("en") or a language and
  // region ("zh_TW"); "zh_Hant" serves "zh_Hant_TW" as well.
  std::span<const std::string_view> Locales;
  std::span<const TTextEntry> Entries;
};

// Every table, English first.
std::span<const TLanguageTexts* const> TextLanguages();

// The table for the first of `preferences` (locale names as the system
// gives them, most wanted first: "zh_TW.UTF-8", "zh-HK", "fr") that a table
// serves; English when none is.
const TLanguageTexts& ChooseTextLanguage(std::span<const std::string> preferences);

// The table chosen for the user, once, from the system's languages.
const TLanguageTexts& ProgramTextLanguage();

// The table's texts in code page 950, indexed by TText.
std::vector<AnsiString> AnsiTexts(const TLanguageTexts& language);
