// Day numbers and the packet's date and time texts.
#include "engine/DayNumbers.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Days from 0001-01-01 (day 1) to 1970-01-01.
constexpr int64_t UnixEpochDay = 719163;

// Reads exactly `count` decimal digits; signs, blanks and a text that is too short all fail. `out`
// is set only on success, so callers must test the result before using it.
bool ReadDigits(std::string_view s, size_t at, size_t count, int& out) {
  if (at + count > s.size()) return false;
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  static constexpr int DaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes DaysIn.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= DaysIn[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Howard Hinnant's days_from_civil, shifted to day numbers.
int64_t DayNumberOf(int year, int month, int day) {
  // Years are counted from March, so the leap day falls at the end and January and February belong
  // to the year before.
  int64_t y = int64_t(year) - (month <= 2);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe 135080; 584388 + 135080 - 719468 leaves 0, plus UnixEpochDay
  // gives 719163.
  return era * 146097 + doe - 719468 + UnixEpochDay;
}

void DateOfDayNumber(int64_t dayNumber, int& year, int& month, int& day) {
  int64_t z = dayNumber - UnixEpochDay + 719468;
  // Rounds down for negative values too, which keeps doe within 0 to 146096.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yoe + era * 400 + (month <= 2));
}

// Accepts exactly YYYYMMDD naming a real date: "19700101" gives 719163.
std::optional<int32_t> ParseXmlDate(std::string_view text) {
  int y, m, d;
  if (text.size() != 8 || !ReadDigits(text, 0, 4, y) || !ReadDigits(text, 4, 2, m) ||
      !ReadDigits(text, 6, 2, d) || !IsValidDate(y, m, d))
    return std::nullopt;
  return int32_t(DayNumberOf(y, m, d));
}

// Seconds and milliseconds form one five-digit group with no separator: "12:34:56789" gives
// 45296789. The limit of 59999 therefore also refuses a second of 60.
std::optional<int32_t> ParseXmlTime(std::string_view text) {
  int h, n, sm;
  if (text.size() != 11 || !ReadDigits(text, 0, 2, h) || text[2] != ':' ||
      !ReadDigits(text, 3, 2, n) || text[5] != ':' || !ReadDigits(text, 6, 5, sm) || h > 23 ||
      n > 59 || sm > 59999)
    return std::nullopt;
  return int32_t(h * 3600000 + n * 60000 + sm);
}

std::optional<double> ParseXmlDateTime(std::string_view text) {
  auto date = ParseXmlDate(text.substr(0, 8));
  if (!date) return std::nullopt;
  int64_t ms = int64_t(*date) * MSecsPerDay;
  // A date alone means midnight. Otherwise the text must be 20 characters: 8 of date, the T and 11
  // of time.
  if (text.size() == 8) return double(ms);
  if (text.size() != 20 || text[8] != 'T') return std::nullopt;
  auto time = ParseXmlTime(text.substr(9));
  if (!time) return std::nullopt;
  return double(ms + *time);
}

std::string FormatXmlDate(int64_t dayNumber) {
  int y, m, d;
  DateOfDayNumber(dayNumber, y, m, d);
  // Years that do not fit four digits give an empty string, not an error.
  if (y < 1 || y > 9999) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

std::string FormatXmlTime(int64_t msOfDay) {
  if (msOfDay < 0 || msOfDay >= MSecsPerDay) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%05d", int(msOfDay / 3600000), int(msOfDay / 60000 % 60),
                int(msOfDay % 60000));
  return buf;
}

std::string FormatXmlDateTime(double ms) {
  // The lower bound is the start of day 1. The upper one keeps the rounding below within 64 bits.
  if (!std::isfinite(ms) || ms < double(MSecsPerDay) || ms > 1e17) return {};
  // Rounded before the split, so a fraction just short of midnight carries into the next day
  // instead of producing a time of 24 hours.
  int64_t whole = std::llround(ms);
  std::string date = FormatXmlDate(whole / MSecsPerDay);
  int64_t msOfDay = whole % MSecsPerDay;
  // Midnight is written as the date alone, which ParseXmlDateTime reads back as the same value.
  if (date.empty() || msOfDay == 0) return date;
  return date + "T" + FormatXmlTime(msOfDay);
}

}  // namespace engine
