// What typing makes, without a window: the keys and characters that type,
// and what an edit holds for typed text.
#include <gtest/gtest.h>

#include <string>

#include "controls/Typing.h"

namespace {

// Checks the typing rules as plain functions, with no widget or event loop involved. Each test
// runs a table of cases through one helper, and a failure prints the name of the case. Together
// they cover which keys and characters type, how letter case is applied and when typed text is
// refused.
TEST(Typing, EnterEscapeBackspaceAndTabAreTheKeysThatTypeControlCharacters) {
  struct Case { const char* name; uint16_t key; char typed; };
  const Case cases[] = {
      {"Enter", VK_RETURN, '\r'},
      {"Escape", VK_ESCAPE, '\x1b'},
      {"Backspace", VK_BACK, '\b'},
      {"Tab", VK_TAB, '\t'},
      {"Space types its character as text", VK_SPACE, 0},
      {"Delete", VK_DELETE, 0},
      {"a letter", 'A', 0},
      {"an arrow", VK_LEFT, 0},
      {"no key", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ControlCharacterTypedBy(c.key), c.typed) << c.name;
}

TEST(Typing, OnlyTheControlCharactersOfThoseKeysType) {
  struct Case { const char* name; char16_t unit; bool types; };
  // The cases sit on both sides of the edge at 0x20: unit separator, 0x1f, is the last control
  // character before space and does not type, while space does.
  const Case cases[] = {
      {"carriage return", u'\r', true},
      {"escape", 0x1b, true},
      {"backspace", u'\b', true},
      {"tab", u'\t', true},
      {"line feed (Ctrl+Enter)", u'\n', false},
      {"Ctrl+A", 0x01, false},
      {"nul", 0, false},
      {"unit separator", 0x1f, false},
      {"space", u' ', true},
      {"a letter", u'a', true},
      {"a Chinese character", u'\u4E2D', true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTypedCharacter(c.unit), c.types) << c.name;
}

TEST(Typing, TheEditsLetterCaseTakesTheDesktopsMapping) {
  struct Case { const char* name; TNativeEditCase charCase; const char* turned; };
  const Case cases[] = {
      {"normal", TNativeEditCase::Normal, "Ab"},
      {"upper", TNativeEditCase::Upper, "upper(Ab)"},
      {"lower", TNativeEditCase::Lower, "lower(Ab)"},
  };
  for (const Case& c : cases) {
    TEditTyping typing;
    typing.Case = c.charCase;
    std::string text = "Ab";
    typing.TurnCase(
        text, [](std::string& t) { t = "upper(" + t + ")"; }, [](std::string& t) { t = "lower(" + t + ")"; });
    EXPECT_EQ(text, c.turned) << c.name;
  }
}

TEST(Typing, TheEditHoldsTypedTextInTheCodePageUpToItsLimit) {
  const char* const refused = "(refused)";
  struct Case { const char* name; std::u16string typed; size_t kept; int maxBytes; const char* held; };
  // The limit counts code page bytes, kept ones included, and 0 means none. With 3 bytes kept and
  // a limit of 5, "ab" makes 5 and fits, while "abc" makes 6 and is refused whole, not cut short.
  // The emoji is two UTF-16 units but is held as a single "?", so 4 + 1 still fits.
  const Case cases[] = {
      {"no limit", u"abc", 1000, 0, "abc"},
      {"a Chinese character is two bytes", u"\u4E2D", 0, 2, "\xA4\xA4"},
      {"a Chinese character past the limit by one byte", u"\u4E2D", 1, 2, refused},
      {"exactly at the limit with the text kept", u"ab", 3, 5, "ab"},
      {"one byte over the limit", u"abc", 3, 5, refused},
      {"a character the code page lacks is held as ?", u"a\U0001F600", 0, 0, "a?"},
      {"and counts as the one byte it is held as", u"\U0001F600", 4, 5, "?"},
  };
  for (const Case& c : cases) {
    TEditTyping typing;
    typing.MaxBytes = c.maxBytes;
    const std::optional<AnsiString> held = typing.Held(c.typed, c.kept);
    // An empty result becomes the "(refused)" marker, so one comparison covers both held and
    // refused text.
    EXPECT_EQ(held ? *held : AnsiString(refused), c.held) << c.name;
  }
}

}  // namespace
