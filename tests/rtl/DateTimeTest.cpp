// Calendar arithmetic and date/time text, with pinned settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"

namespace {

// Checks the arithmetic of TDateTime and the reading and writing of dates and times as text. A
// TDateTime counts days from 1899-12-30 and holds the time of day in its fraction, which the
// expected numbers build on. The settings helpers give the text tests a year-first, a day-first
// and a month-first layout, the last with a 12-hour clock. Calendar tests decode encoded dates or
// raw doubles; text tests compare with literal strings or with values encoded from the same parts.
TFormatSettings Ymd() { return TFormatSettings::Invariant(); }

TFormatSettings Dmy() {
  TFormatSettings fs;
  fs.ShortDateFormat = "dd.mm.yyyy";
  fs.DateSeparator = '.';
  fs.LongTimeFormat = "hh:nn:ss";
  fs.DecimalSeparator = ',';
  return fs;
}

TFormatSettings Us() {
  TFormatSettings fs;
  fs.ShortDateFormat = "m/d/yyyy";
  fs.LongTimeFormat = "h:nn:ss AMPM";
  return fs;
}

// Day numbers start with 1 at 0001-01-01, so they exceed the TDateTime count by DateDelta:
// 1996-11-30 is day 35399 after 1899-12-30, and 728993 - 35399 = 693594.
TEST(Calendar, DayNumbersMatchThePacketEpoch) {
  EXPECT_EQ(DayNumberFromDate(EncodeDate(1, 1, 1)), 1);
  EXPECT_EQ(DayNumberFromDate(EncodeDate(1996, 11, 30)), 728993);
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(DateFromDayNumber(728993), EncodeDate(1996, 11, 30));
  // Day numbers from a damaged packet must not overflow on the way.
  EXPECT_EQ(DateFromDayNumber(INT32_MIN), double(INT32_MIN) - DateDelta);
  TDateTime dt = EncodeDate(1988, 5, 3) + EncodeTime(12, 0, 0, 0);
  // The day number is widened first because the product does not fit in 32 bits: 725860 days of
  // 86400000 ms, plus 43200000 ms for noon.
  EXPECT_EQ(int64_t(DayNumberFromDate(dt)) * MSecsPerDay + MSecsOfDay(dt), 62714347200000);
}

TEST(Calendar, EncodeDecodeRoundTripsAcrossLeapRules) {
  // The years 1600 and 2000 are leap years because 400 divides them, while 1900 is not, so its
  // February 28 and March 1 are neighbours.
  const int dates[][3] = {{1, 1, 1}, {1600, 2, 29}, {1899, 12, 29}, {1900, 2, 28}, {1900, 3, 1},
                          {2000, 2, 29}, {2024, 12, 31}, {9999, 12, 31}};
  for (auto& d : dates) {
    int y, m, dd;
    DecodeDate(EncodeDate(d[0], d[1], d[2]), y, m, dd);
    // Packing the parts as yyyymmdd compares a whole date at once: 1600-02-29 becomes 16000229.
    EXPECT_EQ(y * 10000 + m * 100 + dd, d[0] * 10000 + d[1] * 100 + d[2]);
  }
  TDateTime r;
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, r));
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, r));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, r));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, r));
}

// The minus sign applies to the day alone: -1.25 is day -1 plus a quarter of a day. Plain
// subtraction would give 1899-12-28 18:00 instead.
TEST(Calendar, TimesBeforeTheEpochCountForwardFromMidnight) {
  TDateTime dt = -1.25;  // 1899-12-29 06:00
  int y, m, d, h, n, s, ms;
  DecodeDate(dt, y, m, d);
  DecodeTime(dt, h, n, s, ms);
  EXPECT_EQ(std::make_tuple(y, m, d, h, n), std::make_tuple(1899, 12, 29, 6, 0));
}

TEST(DateText, WritesInTheSettingsPatterns) {
  TDateTime dt = EncodeDate(2026, 12, 5) + EncodeTime(9, 8, 7, 6);
  EXPECT_EQ(DateToStr(dt, Ymd()), "2026/12/05");
  EXPECT_EQ(TimeToStr(dt, Ymd()), "09:08:07");
  EXPECT_EQ(DateTimeToStr(dt, Ymd()), "2026/12/05 09:08:07");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 5), Ymd()), "2026/12/05");
  EXPECT_EQ(DateTimeToStr(dt, Dmy()), "05.12.2026 09:08:07");
  // Half a day turns 09:08:07 into 21:08:07, which the 12-hour pattern writes as 9 PM.
  EXPECT_EQ(DateTimeToStr(dt + 0.5, Us()), "12/5/2026 9:08:07 PM");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", dt, Ymd()), "2026-12-05 09:08:07.006");
  // After an hour, "mm" means minutes; read as the month it would give 12 here.
  EXPECT_EQ(FormatDateTime("h:mm", dt, Ymd()), "9:08");
  EXPECT_EQ(FormatDateTime("\"y=\"yy mmm ddd", dt, Ymd()), "y=26 Dec Sat");
}

// Times are rounded to the millisecond; one that rounds up to midnight is the
// next day, before 1899-12-30 as after it.
TEST(Calendar, MillisecondsRoundUpIntoTheNextDay) {
  // This is 0.4 ms short of a full day, so rounding reaches 86400000 ms, which is no time of day
  // and has to carry into the date.
  const double almostDay = (MSecsPerDay - 0.4) / MSecsPerDay;
  struct Case { const char* name; TDateTime dt; int date; int ms; };
  // Before the epoch the fraction is subtracted: -1 - almostDay is the last moment of 1899-12-29,
  // so the carry leads to 1899-12-30, although the number itself lies close to -2.
  const Case cases[] = {
      {"after the epoch", EncodeDate(2026, 12, 31) + almostDay, 20270101, 0},
      {"before the epoch", EncodeDate(1899, 12, 29) - almostDay, 18991230, 0},
      {"the day of the epoch", almostDay, 18991231, 0},
      {"half a millisecond down", EncodeDate(1899, 12, 29) - 0.4 / MSecsPerDay, 18991229, 0},
      {"half a millisecond up", EncodeDate(2026, 12, 31) + 1.6 / MSecsPerDay, 20261231, 2},
  };
  for (const Case& c : cases) {
    int y, m, d, h, n, s, ms;
    DecodeDate(c.dt, y, m, d);
    DecodeTime(c.dt, h, n, s, ms);
    // Date and milliseconds are checked together, since a carry made in only one of them would put
    // the value a whole day off.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.date) << c.name;
    EXPECT_EQ(MSecsOfDay(c.dt), c.ms) << c.name;
  }
}

TEST(Calendar, ValuesBeyondAnyDayDecodeToZerosInsteadOfOverflowing) {
  // NaN fails every ordered comparison, so a check for "too small or too large" would let it
  // through; 3e9 is an ordinary finite number, but more than a 32-bit day count can hold.
  for (TDateTime dt : {1e300, -1e300, std::nan(""), HUGE_VAL, 3e9}) {
    // Starting from -1 proves that the zeros were written by the decoders and were not there
    // before.
    int y = -1, m = -1, d = -1, h = -1, n = -1, s = -1, ms = -1;
    DecodeDate(dt, y, m, d);
    DecodeTime(dt, h, n, s, ms);
    EXPECT_EQ(std::make_tuple(y, m, d, h, n, s, ms), std::make_tuple(0, 0, 0, 0, 0, 0, 0)) << dt;
    EXPECT_EQ(DayNumberFromDate(dt), 0) << dt;
  }
}

// A fraction that is not zero is not enough: 400 ms would show as 00:00:00, so the time is left
// out, while one second brings it in.
TEST(DateText, TimeShownOnlyWhenItHasHoursMinutesOrSeconds) {
  const TDateTime day = EncodeDate(2026, 12, 5);
  EXPECT_EQ(DateTimeToStr(day + EncodeTime(0, 0, 0, 400), Ymd()), "2026/12/05");
  EXPECT_EQ(DateTimeToStr(day + EncodeTime(0, 0, 1, 0), Ymd()), "2026/12/05 00:00:01");
}

// In a pattern "ddddd" stands for the short date pattern, so this one contains itself. The outer
// pass writes the date and " and ", the inner pass writes them again, and the third level gives
// nothing, which ends the recursion.
TEST(DateText, PatternsNamingThemselvesExpandOnceMore) {
  TFormatSettings fs = Ymd();
  fs.ShortDateFormat = "yyyy/mm/dd' and 'ddddd";
  fs.LongTimeFormat = "t";
  const TDateTime dt = EncodeDate(2026, 12, 5) + EncodeTime(9, 8, 7, 0);
  EXPECT_EQ(DateToStr(dt, fs), "2026/12/05 and 2026/12/05 and ");
  EXPECT_EQ(TimeToStr(dt, fs), "");
  // Here "c" uses up one level itself, so the date appears once. The two blanks at the end are the
  // pattern's own and the one between the date and the empty time.
  EXPECT_EQ(FormatDateTime("c", dt, fs), "2026/12/05 and  ");
}

// A two-digit year lands in the hundred years starting TwoDigitYearCenturyWindow
// years ago; four digits are taken as written.
TEST(DateText, TwoDigitYearsFallInTheCenturyWindow) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The window moves with the clock, so the expected years are computed from the current one. In
  // 2026 a window of 50 starts at 1976: "76" means 1976 and "75" means 2075.
  const int current = local.tm_year + 1900;
  struct Case { const char* name; int window; int typed; int digits; int year; };
  const Case cases[] = {
      {"first year of the window", 50, (current - 50) % 100, 2, current - 50},
      {"year before the window", 50, (current - 51) % 100, 2, current + 49},
      {"this year", 50, current % 100, 2, current},
      {"no window: this century", 0, (current - 51) % 100, 2, current / 100 * 100 + (current - 51) % 100},
      {"four digits as written", 50, 26, 4, 26},
  };
  for (const Case& c : cases) {
    TFormatSettings fs = Ymd();
    fs.TwoDigitYearCenturyWindow = c.window;
    char text[32];
    // The width comes from the case, so 26 with four digits is written "0026" and must stay the
    // year 26.
    std::snprintf(text, sizeof text, "%0*d/03/04", c.digits, c.typed);
    int y, m, d;
    DecodeDate(StrToDate(text, fs), y, m, d);
    EXPECT_EQ(y, c.year) << c.name << ": " << text;
  }
  EXPECT_EQ(StrToDate("7/03/04", Ymd()), StrToDate("07/03/04", Ymd())) << "one digit counts as two";
}

TEST(DateText, ReadsCompleteValuesOnly) {
  struct Case { const char* text; bool ok; };
  // Blanks around the date and one separator after it are accepted, but a missing part, an
  // impossible day or a dash in place of the slash is not.
  const Case dates[] = {{"2026/12/15", true}, {" 2026/12/15 ", true}, {"2026/1/2", true},
                        {"2026/12/15/", true}, {"2", false}, {"2026", false}, {"2026/12", false},
                        {"2026/12/", false}, {"2026/02/30", false}, {"2026-12-15", false},
                        {"2026/12/15x", false}, {"", false}};
  for (const Case& c : dates) {
    TDateTime r;
    EXPECT_EQ(TryStrToDate(c.text, r, Ymd()), c.ok) << c.text;
  }
  // Seconds are required. A PM marker is read although the pattern has none, and the hour must
  // then fit a 12-hour clock, so 10 PM passes and 13 PM fails.
  const Case times[] = {{"10:11:12", true}, {"10:11:12.345", true}, {"1", false}, {"10:", false},
                        {"10:11", false}, {"24:00:00", false}, {"10:60:00", false}, {"10:11:12 PM", true}, {"13:11:12 PM", false}};
  for (const Case& c : times) {
    TDateTime r;
    EXPECT_EQ(TryStrToTime(c.text, r, Ymd()), c.ok) << c.text;
  }
  TDateTime r;
  EXPECT_TRUE(TryStrToTime("9:08:07 PM", r, Us()));
  EXPECT_EQ(MSecsOfDay(r), (21 * 3600 + 8 * 60 + 7) * 1000);
}

TEST(DateText, ParsedValuesEqualEncodedOnes) {
  // No month has the number 15, so mixing up day and month would fail here and in the next line.
  EXPECT_EQ(StrToDate("15.12.2026", Dmy()), EncodeDate(2026, 12, 15));
  EXPECT_EQ(StrToDate("12/15/2026", Us()), EncodeDate(2026, 12, 15));
  EXPECT_EQ(StrToDateTime("2026/12/15 10:11:12", Ymd()),
            EncodeDate(2026, 12, 15) + EncodeTime(10, 11, 12, 0));
  EXPECT_EQ(StrToDateTime("2026/12/15", Ymd()), EncodeDate(2026, 12, 15));
  // 10:11:12 is 36672 seconds, and the fraction adds 345 ms.
  EXPECT_EQ(MSecsOfDay(StrToTime("10:11:12.345", Ymd())), 36672345);
}

TEST(DateText, ErrorsQuoteTheText) {
  struct Case { const char* text; TDateTime (*parse)(std::string_view, const TFormatSettings&); const char* message; };
  const Case cases[] = {
      {"2026/13/01", StrToDate, "'2026/13/01' is not a valid date"},
      {"2", StrToDateTime, "'2' is not a valid date and time"},
      {"2026/12/15 10", StrToDateTime, "'2026/12/15 10' is not a valid date and time"},
      {"25:00:00", StrToTime, "'25:00:00' is not a valid time"},
  };
  for (const Case& c : cases) {
    try {
      c.parse(c.text, Ymd());
      // Without this line a parser that accepted the bad text would pass unnoticed, because the
      // check of the message runs only after a throw.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

}  // namespace
