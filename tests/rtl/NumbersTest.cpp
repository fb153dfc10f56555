// Integer, floating point, currency and truth values as text.
#include <gtest/gtest.h>

#include <cmath>

#include "rtl/Exceptions.h"
#include "rtl/Numbers.h"

namespace {

// Pins how integers, floats, currency and truth values are read from text and written back.
// Refused input is checked through the Try functions' return value, and for StrToInt, StrToInt64
// and StrToFloat through EConvertError. Where a decimal separator matters, the settings are passed
// in, so the same text can be good under one set and refused under another; Comma gives default
// settings with that one field changed.
TFormatSettings Comma() {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  return fs;
}

TEST(Integers, ReadWholeLiteralsOnly) {
  struct Case { const char* text; bool ok; int64_t value; };
  // The last good value on each side differs in magnitude: 9223372036854775808 is refused, yet the
  // same digits after a minus sign are INT64_MIN and must be read.
  const Case cases[] = {{"42", true, 42},   {"-7", true, -7},      {" 12", true, 12},
                        {"$1F", true, 31},  {"0x10", true, 16},    {"9223372036854775807", true, INT64_MAX},
                        {"-9223372036854775808", true, INT64_MIN}, {"9223372036854775808", false, 0},
                        {"", false, 0},     {"-", false, 0},       {"1.5", false, 0}, {"12a", false, 0}};
  for (const Case& c : cases) {
    int64_t v = 0;
    EXPECT_EQ(TryStrToInt64(c.text, v), c.ok) << c.text;
    // The value is compared only for accepted rows; what v holds after a refusal is not pinned
    // here.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // The digits are well formed and fit 64 bits, but exceed 2147483647, so this checks the 32-bit
  // range and not the syntax.
  EXPECT_THROW(StrToInt("3000000000"), EConvertError);
  try {
    StrToInt64("x1");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x1' is not a valid integer value");
  }
}

TEST(Floats, WriteFifteenSignificantDigits) {
  struct Case { double value; const char* text; };
  // The sum 0.1 + 0.2 is stored as about 0.30000000000000004, which 15 digits round to 0.3.
  // Fifteen digits before the point are still written plainly, while 1e15 needs sixteen and goes
  // to exponent form; at the small end the change falls between 0.0001 and 1e-5.
  const Case cases[] = {{0, "0"},          {-0.0, "0"},       {1.5, "1.5"},
                        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
                        {123456789012345.0, "123456789012345"}, {1e15, "1E15"},
                        {1e-5, "1E-5"},    {0.0001, "0.0001"}, {-2.5e20, "-2.5E20"}};
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value, TFormatSettings::Invariant()), c.text);
  EXPECT_EQ(FloatToStr(1.5, Comma()), "1,5");
}

TEST(Floats, ReadWithTheSettingsSeparator) {
  double v;
  EXPECT_TRUE(TryStrToFloat("1.5", v, TFormatSettings::Invariant()));
  EXPECT_EQ(v, 1.5);
  EXPECT_TRUE(TryStrToFloat("-1,5e2", v, Comma()));
  EXPECT_EQ(v, -150);
  EXPECT_FALSE(TryStrToFloat("1.5", v, Comma()));
  // The last entry mirrors the check above: each setting accepts its own separator, with no
  // falling back to the other.
  for (const char* bad : {"", ".", "1e", "e5", "1.2.3", "nan", "inf", "1,5"})
    EXPECT_FALSE(TryStrToFloat(bad, v, TFormatSettings::Invariant())) << bad;
  try {
    StrToFloat("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
  }
}

TEST(Currency, ExactDecimalReadingAndShortestWriting) {
  TCurrency c;
  ASSERT_TRUE(TryStrToCurr("12.345", c, TFormatSettings::Invariant()));
  EXPECT_EQ(c.Scaled, 123450);
  // Scaled counts ten-thousandths, so -0.00005 is half a unit, and the expected -1 shows halves
  // rounding away from zero.
  ASSERT_TRUE(TryStrToCurr("-0.00005", c, TFormatSettings::Invariant()));
  EXPECT_EQ(c.Scaled, -1);
  // These 19 digits are more than a double can hold, so the reading has to stay in decimal or
  // integer arithmetic to hit INT64_MAX exactly.
  ASSERT_TRUE(TryStrToCurr("922337203685477.5807", c, TFormatSettings::Invariant()));
  EXPECT_EQ(c.Scaled, INT64_MAX);
  EXPECT_FALSE(TryStrToCurr("922337203685477.5808", c, TFormatSettings::Invariant()));
  ASSERT_TRUE(TryStrToCurr("-922337203685477.5808", c, TFormatSettings::Invariant()));
  EXPECT_EQ(c.Scaled, INT64_MIN);
  // INT64_MIN has no positive counterpart in 64 bits, so the writer can't get the digits by plain
  // negation.
  EXPECT_EQ(CurrToStr(c, TFormatSettings::Invariant()), "-922337203685477.5808");
  EXPECT_FALSE(TryStrToCurr("-922337203685477.5809", c, TFormatSettings::Invariant()));
  EXPECT_EQ(CurrToStr(TCurrency{123450}, TFormatSettings::Invariant()), "12.345");
  EXPECT_EQ(CurrToStr(TCurrency{-10000}, TFormatSettings::Invariant()), "-1");
  EXPECT_EQ(CurrToStr(TCurrency{5}, Comma()), "0,0005");
  EXPECT_EQ(CurrFromDouble(19.99).Scaled, 199900);
}

TEST(Booleans, ReadOnlyTheWholeWordsTheyAreWrittenAs) {
  struct Row {
    const char* text;
    const char* read;  // "True", "False" or "-" for refused
  };
  const Row rows[] = {
      {"True", "True"}, {"false", "False"}, {"TRUE", "True"}, {"fAlSe", "False"},
      {"T", "-"},       {"F", "-"},         {"Tru", "-"},     {"Yes", "-"},
      {"0", "-"},       {"-1", "-"},        {"True ", "-"},   {" False", "-"},
      {"", "-"},        {"Truest", "-"},
  };
  for (const Row& row : rows) {
    bool b = false;
    // Acceptance and value are folded into one word, so a refused text compares as "-" and can't
    // be mistaken for an accepted False.
    const std::string read = TryStrToBool(row.text, b) ? std::string(BoolToStr(b)) : "-";
    EXPECT_EQ(read, row.read) << '"' << row.text << '"';
  }
  EXPECT_EQ(BoolToStr(true), "True");
  EXPECT_EQ(BoolToStr(false), "False");
}

}  // namespace
