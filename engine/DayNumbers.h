// Calendar arithmetic on day numbers (0001-01-01 is day 1, proleptic
// Gregorian) and the XML packet's date and time texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int64_t MSecsPerDay = 86400000;
// 9999-12-31, the last day a date may have.
inline constexpr int64_t MaxDayNumber = 3652059;

// The values packets may hold: a day of years 1 to 9999, a millisecond of a
// day, and a date-time whose millisecond (rounded) lies in such a day.
constexpr bool IsDayNumber(int64_t dayNumber) { return dayNumber >= 1 && dayNumber <= MaxDayNumber; }
constexpr bool IsMSecOfDay(int64_t ms) { return ms >= 0 && ms < MSecsPerDay; }
constexpr bool IsDateTimeMSecs(double ms) {
  return ms >= double(MSecsPerDay) - 0.5 && ms < double((MaxDayNumber + 1) * MSecsPerDay) - 0.5;
}

bool IsValidDate(int year, int month, int day);
int64_t DayNumberOf(int year, int month, int day);
void DateOfDayNumber(int64_t dayNumber, int& year, int& month, int& day);

// "YYYYMMDD"
std::optional<int32_t> ParseXmlDate(std::string_view text);
// "HH:MM:SSmmm": the last five digits are seconds * 1000 + milliseconds.
std::optional<int32_t> ParseXmlTime(std::string_view text);
// "YYYYMMDDTHH:MM:SSmmm", or "YYYYMMDD" at midnight; milliseconds since day 0.
std::optional<double> ParseXmlDateTime(std::string_view text);

// Empty when the value lies outside years 1..9999 or a day.
std::string FormatXmlDate(int64_t dayNumber);
std::string FormatXmlTime(int64_t msOfDay);
std::string FormatXmlDateTime(double ms);

}  // namespace engine
