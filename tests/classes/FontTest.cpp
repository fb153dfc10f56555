// Fonts: points and pixels, and one change notice per real change.
#include <gtest/gtest.h>

#include <climits>

#include "classes/Font.h"

namespace {

struct TSizeCase {
  int PixelsPerInch;
  int Size;
  int Height;
};

TEST(FontTest, shouldConvertPointsToPixelHeightsAtTheFontsResolution) {
  // The height is minus the size times the resolution over 72, rounded to the nearest pixel: 8
  // points at 96 make 10.67, hence -11. The way back rounds as well: 11 x 72 / 96 is 8.25, which
  // gives 8 again.
  const TSizeCase cases[] = {{96, 8, -11}, {96, 10, -13}, {96, 12, -16}, {120, 8, -13}, {144, 9, -18}};
  for (const TSizeCase& c : cases) {
    TFont font;
    font.SetPixelsPerInch(c.PixelsPerInch);
    font.SetSize(c.Size);
    EXPECT_EQ(font.Height(), c.Height) << c.Size << "pt at " << c.PixelsPerInch;
    EXPECT_EQ(font.Size(), c.Size) << c.Size << "pt at " << c.PixelsPerInch;
  }
}

TEST(FontTest, shouldHoldHugeSizesAtTheLimitsOfAnInt) {
  // 1610612736 x 96 / 72 is exactly 2147483648, so its negative is just INT_MIN. Larger sizes are
  // held at that limit, and INT_MIN points, which would need a positive height past INT_MAX, are
  // held at INT_MAX.
  const TSizeCase cases[] = {{96, 1610612736, INT_MIN}, {96, INT_MAX, INT_MIN}, {96, INT_MIN, INT_MAX},
                             {96, -8, 11}};
  for (const TSizeCase& c : cases) {
    TFont font;
    font.SetSize(c.Size);
    EXPECT_EQ(font.Height(), c.Height) << c.Size << "pt";
  }
  TFont font;
  // The negative of INT_MIN does not fit an int, though the size it leads to does.
  font.SetHeight(INT_MIN);
  EXPECT_EQ(font.Size(), 1610612736);
}

TEST(FontTest, shouldStartAsTheWindowsStoredFont) {
  TFont font;
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(font.Color(), clWindowText);
  EXPECT_TRUE(font.Style().Empty());
}

TEST(FontTest, shouldNotifyOncePerRealChangeOnly) {
  TFont font;
  int changes = 0;
  font.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, &font);
    ++changes;
  });
  // These calls set what a new font already has, or an empty name, so none of them may count as a
  // change.
  font.SetHeight(-11);
  font.SetName("MS Sans Serif");
  font.SetName("");
  font.SetStyle({});
  EXPECT_EQ(changes, 0);
  font.SetStyle({fsBold});
  font.SetSize(10);
  font.SetColor(clRed);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(font.Name(), "MS Sans Serif") << "an empty face name is ignored";
}

TEST(FontTest, shouldAssignEverySettingWithOneNotice) {
  TFont source;
  source.SetName("Arial");
  source.SetHeight(-20);
  source.SetCharset(CHINESEBIG5_CHARSET);
  source.SetStyle({fsItalic, fsUnderline});
  source.SetPitch(fpFixed);
  TFont target;
  int changes = 0;
  target.SetOnChange([&](TObject*) { ++changes; });
  target.Assign(source);
  // Five settings differ, but the owner hears of them once, after a single Assign.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(target.SameAs(source));
  // Now both fonts are equal, so assigning again is no change.
  target.Assign(source);
  EXPECT_EQ(changes, 1);
}

}  // namespace
