// Dates and times: a TDateTime counts days since 1899-12-30, the fraction
// being the time of day. Text conversions follow TFormatSettings.
#pragma once

#include <cstdint>

#include "rtl/AnsiString.h"
#include "rtl/FormatSettings.h"

using TDateTime = double;

// Day 1 is 0001-01-01 (proleptic Gregorian); TDateTime 0 is that day number.
inline constexpr int DateDelta = 693594;
inline constexpr int64_t MSecsPerDay = 86400000;

bool IsLeapYear(int year);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);                 // EConvertError when invalid
TDateTime EncodeTime(int hour, int min, int sec, int msec);         // EConvertError when invalid
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);

// Day numbers (0001-01-01 = 1) and milliseconds of the day, as packets keep them.
int DayNumberFromDate(TDateTime dt);
TDateTime DateFromDayNumber(int dayNumber);
int MSecsOfDay(TDateTime dt);

AnsiString FormatDateTime(std::string_view pattern, TDateTime dt,
                          const TFormatSettings& fs = FormatSettings());
AnsiString DateToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
AnsiString TimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
// Date and time; the time is left out when its hours, minutes and seconds
// are all zero.
AnsiString DateTimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());

// Complete values only, in the order of ShortDateFormat and with the
// separators of the settings; errors carry "'%s' is not a valid date" etc.
bool TryStrToDate(std::string_view s, TDateTime& result, const TFormatSettings& fs = FormatSettings());
bool TryStrToTime(std::string_view s, TDateTime& result, const TFormatSettings& fs = FormatSettings());
bool TryStrToDateTime(std::string_view s, TDateTime& result, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDate(std::string_view s, const TFormatSettings& fs = FormatSettings());
TDateTime StrToTime(std::string_view s, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& fs = FormatSettings());
