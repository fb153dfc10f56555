// Day numbers and the XML packet's date and time texts at their edges.
#include <gtest/gtest.h>

#include <optional>

#include "engine/DayNumbers.h"

namespace {

using engine::ParseXmlDate;
using engine::ParseXmlDateTime;
using engine::ParseXmlTime;

TEST(DayNumbers, MatchTheDaysPacketsStore) {
  EXPECT_EQ(engine::DayNumberOf(1, 1, 1), 1);
  EXPECT_EQ(engine::DayNumberOf(1899, 12, 30), 693594);  // day 0 of a TDateTime
  EXPECT_EQ(engine::DayNumberOf(1996, 11, 30), 728993);
  EXPECT_EQ(engine::DayNumberOf(9999, 12, 31), 3652059);
  // Days 59 and 60 are 28 February and 1 March of year 1, which has no leap day. Day 730179 is 29
  // February 2000. Going to a date and back must return the same number.
  for (int64_t day : {int64_t(1), int64_t(59), int64_t(60), int64_t(693594), int64_t(730179), int64_t(3652059)}) {
    int y, m, d;
    engine::DateOfDayNumber(day, y, m, d);
    EXPECT_EQ(engine::DayNumberOf(y, m, d), day);
  }
}

// An empty Expected means the text must be refused. Days and milliseconds both fit a double
// exactly, so one struct serves dates and times.
struct TextCase {
  const char* Text;
  std::optional<double> Expected;
};

TEST(DayNumbers, XmlDatesAreCompleteAndReal) {
  // The year 2000 is a leap year and 1900 is not, by the century rule. Year 0 is refused, as are
  // texts that are not exactly eight digits.
  for (TextCase c : std::initializer_list<TextCase>{{"00010101", 1},
                                                     {"20000229", 730179},
                                                     {"20240229", double(engine::DayNumberOf(2024, 2, 29))},
                                                     {"20230229", std::nullopt},
                                                     {"19000229", std::nullopt},
                                                     {"00000101", std::nullopt},
                                                     {"2026121", std::nullopt},
                                                     {"202612151", std::nullopt},
                                                     {"2026-1-15", std::nullopt}}) {
    auto got = ParseXmlDate(c.Text);
    EXPECT_EQ(got ? std::optional<double>(*got) : std::nullopt, c.Expected) << c.Text;
  }
}

TEST(DayNumbers, XmlTimesCountMillisecondsInTheirLastFiveDigits) {
  // The last five digits hold seconds and milliseconds together and must stay below 60000.
  // 12:34:56789 is 12 * 3600000 + 34 * 60000 + 56789 = 45296789.
  for (TextCase c : std::initializer_list<TextCase>{{"00:00:00000", 0},
                                                     {"23:59:59999", 86399999},
                                                     {"12:34:56789", 45296789},
                                                     {"24:00:00000", std::nullopt},
                                                     {"12:60:00000", std::nullopt},
                                                     {"12:00:60000", std::nullopt},
                                                     {"12:00:00", std::nullopt},
                                                     {"12-00-00000", std::nullopt}}) {
    auto got = ParseXmlTime(c.Text);
    EXPECT_EQ(got ? std::optional<double>(*got) : std::nullopt, c.Expected) << c.Text;
  }
}

TEST(DayNumbers, XmlDateTimesWithAndWithoutTheTime) {
  // A date and time is the day number times the milliseconds of a day, plus the time. 3 May 1988
  // is day 725860, and noon adds 43200000, which gives the 62714347200000 below.
  const double day = double(engine::DayNumberOf(1988, 5, 3) * engine::MSecsPerDay);
  EXPECT_EQ(ParseXmlDateTime("19880503"), day);
  EXPECT_EQ(ParseXmlDateTime("19880503T12:00:00000"), 62714347200000.0);
  EXPECT_EQ(ParseXmlDateTime("19880503T23:59:59999"), day + 86399999);
  EXPECT_EQ(ParseXmlDateTime("19880503T"), std::nullopt);
  EXPECT_EQ(ParseXmlDateTime("19880503 12:00:00000"), std::nullopt);
  EXPECT_EQ(engine::FormatXmlDateTime(62714347200000.0), "19880503T12:00:00000");
  // Midnight is written without its time part, and the date alone reads back as the same value.
  EXPECT_EQ(engine::FormatXmlDateTime(day), "19880503");
  EXPECT_EQ(engine::FormatXmlTime(86399999), "23:59:59999");
  // Values out of range format as empty text: 86400000 is one past the last millisecond of a day,
  // and day numbers start at 1.
  EXPECT_EQ(engine::FormatXmlTime(86400000), "");
  EXPECT_EQ(engine::FormatXmlDate(0), "");
}

}  // namespace
