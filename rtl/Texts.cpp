// The program's texts: the table a user gets and its texts in code page 950.
#include "rtl/Texts.h"

#include <cassert>

#include "rtl/TextLanguages.h"
#include "rtl/UserLanguages.h"

namespace {

// "zh_TW.UTF-8", "zh_TW@stroke" and "zh-TW" all name the language and
// region "zh_TW".
std::string LanguageAndRegion(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string name(locale);
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

// "zh_TW" serves "zh_TW" and "zh_TW_..." but not "zh" or "zh_TWN".
bool Serves(std::string_view served, std::string_view wanted) {
  if (wanted.size() < served.size() || !SameText(wanted.substr(0, served.size()), served)) return false;
  return wanted.size() == served.size() || wanted[served.size()] == '_';
}

}  // namespace

const TLanguageTexts& ChooseTextLanguage(std::span<const std::string> preferences) {
  const std::span<const TLanguageTexts* const> languages = TextLanguages();
  for (const std::string& preference : preferences) {
    const std::string wanted = LanguageAndRegion(preference);
    for (const TLanguageTexts* language : languages)
      for (std::string_view served : language->Locales)
        if (Serves(served, wanted)) return *language;
  }
  return *languages.front();
}

const TLanguageTexts& ProgramTextLanguage() {
  static const TLanguageTexts& chosen = ChooseTextLanguage(UserLanguages());
  return chosen;
}

std::vector<AnsiString> AnsiTexts(const TLanguageTexts& language) {
  std::vector<AnsiString> texts(TextCount);
  for (const TTextEntry& entry : language.Entries) texts[static_cast<size_t>(entry.Id)] = Utf8ToAnsi(entry.Utf8);
  return texts;
}

const AnsiString& ProgramText(TText text) {
  static const std::vector<AnsiString> texts = AnsiTexts(ProgramTextLanguage());
  assert(text < TText::Count);
  return texts[static_cast<size_t>(text)];
}
