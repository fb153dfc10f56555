// The tables of the program's texts: each complete, each text in code page
// 950 as written, and the rule that gives a user a language.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/CaseNames.h"
#include "rtl/AnsiString.h"
#include "rtl/TextLanguages.h"

namespace {

// Checks the text tables against each other and against code page 950, then the choice of a table
// from a user's preferences. The first table, English, is the yardstick for placeholders.
// AnsiTexts gives a table's converted texts indexed by text id, which lets the tests pair them
// with entries in whatever order a table lists them. An unknown name given to Language records a
// failure and yields the first table, so the caller still has a valid reference.
const TLanguageTexts& Language(std::string_view name) {
  for (const TLanguageTexts* language : TextLanguages())
    if (language->Name == name) return *language;
  ADD_FAILURE() << "no table named " << name;
  return *TextLanguages().front();
}

int Placeholders(std::string_view text) {
  int count = 0;
  // The search resumes after both characters of a match, so "%s of %s" counts 2; other format
  // letters are not counted.
  for (size_t at = text.find("%s"); at != std::string_view::npos; at = text.find("%s", at + 2)) ++count;
  return count;
}

TEST(TextTables, EnglishComesFirstAndTraditionalChineseIsThere) {
  // This has to stop the test when it fails, since front() on an empty list is undefined.
  ASSERT_GE(TextLanguages().size(), 2u);
  EXPECT_EQ(TextLanguages().front()->Name, "en");
  EXPECT_EQ(Language("zh_TW").Name, "zh_TW");
}

TEST(TextTables, EveryTableHasEveryTextOnceAndNoneEmpty) {
  for (const TLanguageTexts* language : TextLanguages()) {
    std::set<TText> seen;
    for (const TTextEntry& entry : language->Entries) {
      // insert reports false in second when the id is already in the set, which is how a duplicate
      // shows. The set then serves the search for missing ids below.
      EXPECT_TRUE(seen.insert(entry.Id).second) << language->Name << ": text " << int(entry.Id) << " twice";
      EXPECT_FALSE(entry.Utf8.empty()) << language->Name << ": text " << int(entry.Id) << " empty";
    }
    for (size_t id = 0; id < TextCount; ++id)
      EXPECT_TRUE(seen.count(TText(id))) << language->Name << ": text " << id << " missing";
  }
}

TEST(TextTables, EveryTextFillsAsManyPlaceholdersAsTheEnglishOne) {
  // The English side is counted in its code page form and the other in UTF-8. That is sound
  // because both write "%s" as the same two ASCII bytes.
  const std::vector<AnsiString> english = AnsiTexts(*TextLanguages().front());
  for (const TLanguageTexts* language : TextLanguages())
    for (const TTextEntry& entry : language->Entries)
      EXPECT_EQ(Placeholders(entry.Utf8), Placeholders(english[size_t(entry.Id)]))
          << language->Name << ": " << entry.Utf8;
}

// A character Big5 lacks would reach the screen as "?".
TEST(TextTables, EveryTextHasACodePage950FormThatReadsBackTheSame) {
  for (const TLanguageTexts* language : TextLanguages()) {
    const std::vector<AnsiString> ansi = AnsiTexts(*language);
    for (const TTextEntry& entry : language->Entries) {
      const AnsiString& bytes = ansi[size_t(entry.Id)];
      EXPECT_EQ(AnsiToUtf8(bytes), entry.Utf8) << language->Name << ": text " << int(entry.Id);
      // No byte of a double-byte character is as low as "?" (3F), so a hit is a real question
      // mark. A text that contains one on purpose fails here too, even though it reads back
      // unchanged.
      EXPECT_EQ(bytes.find('?'), AnsiString::npos) << language->Name << ": " << entry.Utf8;
    }
  }
}

TEST(TextTables, TraditionalChineseTextsAreBig5InTheProgram) {
  const std::vector<AnsiString> chinese = AnsiTexts(Language("zh_TW"));
  // Each character takes two bytes, and the second may be an ASCII value: the 73 here is also the
  // letter s.
  EXPECT_EQ(chinese[size_t(TText::MenuCopy)], "\xBD\xC6\xBB\x73");            // 複製
  EXPECT_EQ(chinese[size_t(TText::MenuFind)], "\xB4\x4D\xA7\xE4");            // 尋找
  EXPECT_EQ(chinese[size_t(TText::MenuRefresh)], "\xAD\xAB\xB7\x73\xBE\xE3\xB2\x7A");  // 重新整理
}

struct ChoiceRow {
  const char* name;
  std::vector<std::string> preferences;
  std::string_view expected;
};

class ChoosingALanguage : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(ChoosingALanguage, GivesTheFirstServedPreference) {
  EXPECT_EQ(ChooseTextLanguage(GetParam().preferences).Name, GetParam().expected);
}

// The encoding after the dot and the modifier after @ play no part, and hyphen and underscore
// count alike. The region must match whole, so zh_TWN falls to English, as does an empty list.
// With fr_FR before zh_TW the search moves on, but en_GB before zh_TW ends it at once.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChoosingALanguage,
    ::testing::Values(
        ChoiceRow{"Taiwan in UTF-8", {"zh_TW.UTF-8"}, "zh_TW"},
        ChoiceRow{"Taiwan in Big5", {"zh_TW.BIG5"}, "zh_TW"},
        ChoiceRow{"Hong Kong with a modifier", {"zh_HK.Big5-HKSCS@stroke"}, "zh_TW"},
        ChoiceRow{"Macau", {"zh_MO.UTF-8"}, "zh_TW"},
        ChoiceRow{"a Windows name", {"zh-TW"}, "zh_TW"},
        ChoiceRow{"traditional script by name", {"zh-Hant-TW"}, "zh_TW"},
        ChoiceRow{"letter case aside", {"ZH_tw.utf8"}, "zh_TW"},
        ChoiceRow{"mainland China is not served", {"zh_CN.UTF-8"}, "en"},
        ChoiceRow{"Chinese without a region is not served", {"zh"}, "en"},
        ChoiceRow{"a longer region is not Taiwan", {"zh_TWN"}, "en"},
        ChoiceRow{"American English", {"en_US.UTF-8"}, "en"},
        ChoiceRow{"the plain C locale", {"C"}, "en"},
        ChoiceRow{"nothing asked", {}, "en"},
        ChoiceRow{"an unserved language gives way to the next", {"fr_FR", "zh_TW"}, "zh_TW"},
        ChoiceRow{"the first served wins", {"en_GB", "zh_TW"}, "en"}),
    RowName());

}  // namespace
