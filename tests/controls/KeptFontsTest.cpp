// The fonts and texts a widget set or a canvas keeps: found again by their
// description or text, made only when none is kept, the oldest forgotten.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controls/KeptFonts.h"
#include "controls/KeptTexts.h"

namespace {

class TFakeFont final : public TNativeFont {
 public:
  explicit TFakeFont(const TFontDesc& desc) : Desc_(desc) {}
  const TFontDesc& Desc() const override { return Desc_; }
  TTextMetrics Metrics() const override { return {}; }
  int TextWidth(std::string_view) const override { return 0; }

 private:
  TFontDesc Desc_;
};

TEST(KeptFonts, FindsAFontAgainByItsDescriptionAndForgetsTheLeastRecentlyUsed) {
  int made = 0;
  TKeptFonts fonts(3, [&](const TFontDesc& desc) {
    ++made;
    return std::make_shared<TFakeFont>(desc);
  });
  // Each step asks for a font by its name; the trace has a letter per font
  // made, in order, so a font found again shows its earlier letter.
  struct TStep { const char* Name; const char* Font; };
  const TStep steps[] = {
      {"first", "A"},
      {"the same again", "A"},
      {"a second", "B"},
      {"a third", "C"},
      {"the first, used again", "A"},
      {"a fourth drops the least recently used (the second)", "D"},
      {"the second is made anew", "B"},
      {"the first is still kept", "A"},
  };
  std::map<std::shared_ptr<TNativeFont>, char> letters;
  std::vector<std::shared_ptr<TNativeFont>> held;  // no new font takes a freed one's place
  std::string trace;
  for (const TStep& step : steps) {
    const std::shared_ptr<TNativeFont> font = fonts.Find(TFontDesc{step.Font, -11});
    EXPECT_EQ(font->Desc().Name, step.Font) << step.Name;
    EXPECT_EQ(fonts.Latest(), font) << step.Name;
    held.push_back(font);
    if (!letters.count(font)) letters[font] = static_cast<char>('a' + letters.size());
    trace += letters[font];
  }
  EXPECT_EQ(trace, "aabcadea");
  EXPECT_EQ(made, 5);
}

TEST(KeptTexts, MakesWhatIsKeptForATextOnceUntilTheLimitForgetsThemAll) {
  TKeptTexts<int> kept;
  int made = 0;
  auto make = [&](std::string_view) { return ++made; };
  EXPECT_EQ(kept.Find("4711", make), 1);
  EXPECT_EQ(kept.Find("4711", make), 1) << "found again";
  EXPECT_EQ(kept.Find("4712", make), 2);
  for (size_t i = 2; i < TKeptTexts<int>::Limit; ++i) kept.Find("text " + std::to_string(i), make);
  EXPECT_EQ(kept.Find("4711", make), 1) << "at the limit, still kept";
  EXPECT_EQ(kept.Find("one more", make), static_cast<int>(TKeptTexts<int>::Limit) + 1);
  EXPECT_EQ(kept.Find("4711", make), static_cast<int>(TKeptTexts<int>::Limit) + 2) << "forgotten past the limit";
}

}  // namespace
