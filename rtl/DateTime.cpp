// Calendar arithmetic and the text forms of dates and times.
#include "rtl/DateTime.h"

#include <cmath>
#include <ctime>

#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

namespace {

// Converts between a TDateTime, calendar fields and text. Split turns a value into a day number
// and milliseconds, and both the decoding functions and the formatter start from it, so they agree
// on rounding and on the days before 1899-12-30. Reading goes the other way: a Scanner moves over
// the text, ScanDate and ScanTime collect the numbers, and TryEncodeDate and TryEncodeTime check
// the ranges and build the value. The Try functions report failure by their result, while their
// counterparts throw EConvertError. In this table the row is 1 for a leap year and the column is
// the month, with column 0 unused.
constexpr int kMonthDays[2][13] = {{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
constexpr const char* kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// Splits a TDateTime into its day number (0001-01-01 = 1) and the
// milliseconds of the day. Before 1899-12-30 the fraction still counts
// forward from midnight: -1.25 is 1899-12-29 06:00.
void Split(TDateTime dt, int& dayNumber, int& msecs) {
  // Beyond any day number an int holds (or not a number at all) there is no
  // date: it reads as day 0, which decodes to zeros, rather than overflowing.
  constexpr double kLimit = 2147483647.0 - DateDelta - 1;
  // Written as a negated "less than" because a comparison with NaN is false, so NaN takes this
  // branch too.
  if (!(std::fabs(dt) < kLimit)) {
    dayNumber = 0;
    msecs = 0;
    return;
  }
  double whole = std::trunc(dt);
  double frac = std::fabs(dt - whole);
  // Rounded rather than cut off, because a time such as 10:20:30.123 has no exact binary fraction
  // and could otherwise lose a millisecond.
  int64_t ms = std::llround(frac * MSecsPerDay);
  // A time that rounds up to midnight is the start of the next day, which is
  // the next day number on both sides of 1899-12-30: -1.9999999999
  // (1899-12-29 23:59:59.9999) is 1899-12-30 00:00, not 1899-12-28.
  if (ms >= MSecsPerDay) {
    ms -= MSecsPerDay;
    whole += 1;
  }
  dayNumber = static_cast<int>(whole) + DateDelta;
  msecs = static_cast<int>(ms);
}

// Peels off whole cycles of 400, 100, 4 and 1 years, then whole months. Day numbers below 1 have
// no date here and give zeros.
void DecodeDayNumber(int dayNumber, int& year, int& month, int& day, int& weekDay) {
  if (dayNumber <= 0) {
    year = month = day = 0;
    weekDay = 0;
    return;
  }
  // The result indexes the day name tables, where 0 is Sunday.
  weekDay = dayNumber % 7;  // day 1 (0001-01-01) was a Monday
  int t = dayNumber - 1;
  int y = 1;
  constexpr int D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
  while (t >= D400) { t -= D400; y += 400; }
  int i = t / D100, d = t % D100;
  // The last day of a 400-year cycle divides to a fifth century that does not exist. Day 146097
  // has t = 146096, so i is 4 and d is 0; stepping back gives i = 3 and d = 36524, which ends as
  // 31 December 400.
  if (i == 4) { --i; d += D100; }
  y += i * 100;
  i = d / D4; d = d % D4;
  y += i * 4;
  i = d / D1; d = d % D1;
  // The same correction for the last day of a leap year, which would otherwise open a fifth year
  // in the four-year cycle.
  if (i == 4) { --i; d += D1; }
  y += i;
  int leap = IsLeapYear(y) ? 1 : 0;
  int m = 1;
  // Here d is a zero-based day within the year, so the loop ends within December at the latest.
  while (d >= kMonthDays[leap][m]) { d -= kMonthDays[leap][m]; ++m; }
  year = y;
  month = m;
  day = d + 1;
}

int CurrentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Uses the local time zone, so the century window moves at local new year.
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// A two-digit year falls in the hundred years that begin `window` years
// before `current`: with 2026 and 50, "76" is 1976 and "75" is 2075. Without
// a window it falls in the current century.
int ExpandTwoDigitYear(int year, int current, int window) {
  int base = window > 0 ? current - window : current;
  year += base / 100 * 100;
  // With a window the result lies between base and base + 99.
  if (window > 0 && year < base) year += 100;
  return year;
}

// A cursor over the text being read.
struct Scanner {
  // Only a view: the text must outlive the scanner. Every read first skips spaces, so they may
  // stand between any two parts, and a failed read does not put back what it skipped.
  std::string_view s;
  size_t pos = 0;
  void Blanks() { while (pos < s.size() && s[pos] == ' ') ++pos; }
  bool AtEnd() const { return pos >= s.size(); }
  bool Char(char c) {
    Blanks();
    if (pos < s.size() && s[pos] == c) { ++pos; return true; }
    return false;
  }
  // Reads up to 9 digits; `digits` tells how many were read.
  bool Number(int& value, int& digits) {
    Blanks();
    size_t start = pos;
    // Nine digits stay below the limit of an int; a tenth makes the whole number fail instead of
    // being left for the next read.
    int64_t v = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 9) v = v * 10 + (s[pos++] - '0');
    digits = static_cast<int>(pos - start);
    if (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') return false;  // too long
    value = static_cast<int>(v);
    return digits > 0;
  }
  bool Word(std::string_view w) {
    Blanks();
    // An empty word is refused, or settings with an empty TimeAMString would make every time a
    // morning one.
    if (w.empty() || s.size() - pos < w.size()) return false;
    if (!SameText(s.substr(pos, w.size()), w)) return false;
    pos += w.size();
    return true;
  }
};

enum class DateOrder { YMD, MDY, DMY };

// Only the first place of each letter counts: "dd.mm.yyyy" gives DMY and "mm/dd/yyyy" gives MDY. A
// pattern without these letters also gives MDY.
DateOrder OrderOf(std::string_view pattern) {
  size_t y = pattern.find_first_of("yY"), m = pattern.find_first_of("mM"), d = pattern.find_first_of("dD");
  if (y != std::string_view::npos && m != std::string_view::npos && y < m) return DateOrder::YMD;
  if (d != std::string_view::npos && m != std::string_view::npos && d < m) return DateOrder::DMY;
  return DateOrder::MDY;
}

// A complete date: three numbers in the order of the short date format.
bool ScanDate(Scanner& sc, TDateTime& result, const TFormatSettings& fs) {
  int n[3], len[3];
  if (!sc.Number(n[0], len[0])) return false;
  for (int i = 1; i < 3; ++i)
    if (!sc.Char(fs.DateSeparator) || !sc.Number(n[i], len[i])) return false;
  int y, m, d, yLen;
  switch (OrderOf(fs.ShortDateFormat)) {
    case DateOrder::YMD: y = n[0]; yLen = len[0]; m = n[1]; d = n[2]; break;
    case DateOrder::DMY: d = n[0]; m = n[1]; y = n[2]; yLen = len[2]; break;
    default: m = n[0]; d = n[1]; y = n[2]; yLen = len[2]; break;
  }
  // The number of digits typed decides as well as the value: "26" is expanded, while "0026" stays
  // the year 26.
  if (y <= 99 && yLen <= 2) y = ExpandTwoDigitYear(y, CurrentYear(), fs.TwoDigitYearCenturyWindow);
  sc.Char(fs.DateSeparator);  // a trailing separator is allowed
  return TryEncodeDate(y, m, d, result);
}

// A complete time: every part the long time format shows (hours, minutes,
// and seconds when it has them); milliseconds and AM/PM may follow.
bool ScanTime(Scanner& sc, TDateTime& result, const TFormatSettings& fs) {
  bool needSeconds = fs.LongTimeFormat.find_first_of("sS") != AnsiString::npos;
  // The hour an AM or PM word (the settings' own or the English one) adds;
  // -1 without one.
  auto halfOfDay = [&] {
    if (sc.Word(fs.TimeAMString) || sc.Word("AM")) return 0;
    if (sc.Word(fs.TimePMString) || sc.Word("PM")) return 12;
    return -1;
  };
  // The word may come before the time ("PM 3:15") or after it ("3:15 PM"); the second place is
  // tried only when the first had none.
  int base = halfOfDay();
  int h, n = 0, s = 0, ms = 0, len;
  if (!sc.Number(h, len)) return false;
  if (!sc.Char(fs.TimeSeparator) || !sc.Number(n, len)) return false;
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(s, len)) return false;
    // These digits are a count of milliseconds, not a decimal fraction: ".5" is 5 ms, and a count
    // above 999 is refused by TryEncodeTime.
    if (sc.Char(fs.DecimalSeparator) && !sc.Number(ms, len)) return false;
  } else if (needSeconds) {
    return false;
  }
  if (base < 0) base = halfOfDay();
  if (base >= 0) {
    // With AM or PM the hour must be 1 to 12. Twelve counts as 0 before the half day is added, so
    // 12 AM is 0, 12 PM is 12 and 3 PM is 15.
    if (h == 0 || h > 12) return false;
    if (h == 12) h = 0;
    h += base;
  }
  return TryEncodeTime(h, n, s, ms, result);
}

void AppendNumber(AnsiString& out, int value, int width) {
  AnsiString digits = std::to_string(value);
  // Pads with zeros but does not shorten: 7 at width 2 is "07", 123 at width 2 stays "123".
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Accepts years 1 to 9999 and leaves result untouched when it returns false.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  int leap = IsLeapYear(year) ? 1 : 0;
  if (day < 1 || day > kMonthDays[leap][month]) return false;
  int before = 0;
  for (int m = 1; m < month; ++m) before += kMonthDays[leap][m];
  int y = year - 1;
  // Days of all full years before, with their leap days, plus the days of this year. For
  // 2000-03-01, y is 1999: 729635 + 499 - 19 + 4 + 60 + 1 = 730180.
  int dayNumber = y * 365 + y / 4 - y / 100 + y / 400 + before + day;
  result = dayNumber - DateDelta;
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    return false;
  // The largest sum, 86399999, fits an int. For 18:00 it is 64800000, which gives 0.75.
  result = (((hour * 60 + min) * 60 + sec) * 1000 + msec) / static_cast<double>(MSecsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  int dayNumber, ms, weekDay;
  // The time is dropped only after rounding, so a value within half a millisecond of midnight
  // decodes to the next day, in step with DecodeTime giving 0:00.
  Split(dt, dayNumber, ms);
  DecodeDayNumber(dayNumber, year, month, day, weekDay);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  int dayNumber, ms;
  Split(dt, dayNumber, ms);
  hour = ms / 3600000;
  min = ms / 60000 % 60;
  sec = ms / 1000 % 60;
  msec = ms % 1000;
}

int DayNumberFromDate(TDateTime dt) {
  int dayNumber, ms;
  Split(dt, dayNumber, ms);
  return dayNumber;
}

// The inverse of DayNumberFromDate for whole days. Converting to double first keeps the
// subtraction from overflowing an int.
TDateTime DateFromDayNumber(int dayNumber) { return static_cast<double>(dayNumber) - DateDelta; }

int MSecsOfDay(TDateTime dt) {
  int dayNumber, ms;
  Split(dt, dayNumber, ms);
  return ms;
}

namespace {

// `depth` counts the patterns being expanded: "c", "t" and "ddddd" expand the
// settings' own patterns once, and what those name in turn stays empty, so
// settings that name themselves cannot recurse without end.
AnsiString FormatDateTimeAt(std::string_view pattern, TDateTime dt, const TFormatSettings& fs, int depth) {
  if (depth > 2) return {};
  auto expand = [&](std::string_view inner) { return FormatDateTimeAt(inner, dt, fs, depth + 1); };
  int dayNumber, msOfDay, year, month, day, weekDay;
  Split(dt, dayNumber, msOfDay);
  DecodeDayNumber(dayNumber, year, month, day, weekDay);
  int hour = msOfDay / 3600000, minute = msOfDay / 60000 % 60, second = msOfDay / 1000 % 60,
      msec = msOfDay % 1000;

  // A 12-hour clock is in force when the pattern has an AM/PM specifier.
  bool twelve = false;
  // Settled before the walk, because the hours can stand ahead of the specifier. Each expanded
  // pattern runs this search for itself.
  for (std::string_view ampm : {"am/pm", "a/p", "ampm"})
    for (size_t i = 0; i + ampm.size() <= pattern.size(); ++i)
      if (SameText(pattern.substr(i, ampm.size()), ampm)) twelve = true;

  AnsiString out;
  bool lastWasHour = false;
  size_t i = 0;
  // Length of the run of one letter at i; setting bit 0x20 makes upper and lower case equal.
  auto count = [&](char c) {
    size_t n = 0;
    while (i + n < pattern.size() && (pattern[i + n] | 0x20) == (c | 0x20)) ++n;
    return n;
  };
  while (i < pattern.size()) {
    unsigned char b = static_cast<unsigned char>(pattern[i]);
    // A pair is copied whole, as its trail byte may look like a specifier or a quote. Skipping the
    // end of the loop keeps lastWasHour, so "mm" after "hh" and a double-byte character still
    // means minutes.
    if (IsLeadByte(b) && i + 1 < pattern.size()) {
      out.append(pattern.substr(i, 2));
      i += 2;
      continue;
    }
    char c = pattern[i];
    char lc = c | 0x20;
    bool wasHour = false;
    if (c == '"' || c == '\'') {
      size_t end = pattern.find(c, i + 1);
      // An unclosed quote runs to the end of the pattern; i then lies past the end, which stops
      // the loop.
      if (end == std::string_view::npos) end = pattern.size();
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '/') {
      out += fs.DateSeparator;
      ++i;
    } else if (c == ':') {
      out += fs.TimeSeparator;
      ++i;
    } else if (lc == 'y') {
      size_t n = count('y');
      if (n <= 2) AppendNumber(out, year % 100, 2); else AppendNumber(out, year, 4);
      i += n;
    } else if (lc == 'm') {
      size_t n = count('m');
      // One or two letters after an hour are minutes, otherwise the month. Three or more name the
      // month, and nothing is written for month 0, which has no table entry.
      if (lastWasHour && n <= 2) AppendNumber(out, minute, static_cast<int>(n));
      else if (n <= 2) AppendNumber(out, month, static_cast<int>(n));
      else if (month >= 1) out += n == 3 ? kShortMonths[month - 1] : kLongMonths[month - 1];
      i += n;
    } else if (lc == 'd') {
      size_t n = count('d');
      if (n <= 2) AppendNumber(out, day, static_cast<int>(n));
      else if (n == 3) out += kShortDays[weekDay];
      else if (n == 4) out += kLongDays[weekDay];
      else out += expand(fs.ShortDateFormat);
      i += n;
    } else if (lc == 'h') {
      size_t n = count('h');
      int h = hour;
      // Turns 0 into 12 and 13 into 1.
      if (twelve) { h %= 12; if (h == 0) h = 12; }
      AppendNumber(out, h, n >= 2 ? 2 : 1);
      i += n;
      wasHour = true;
    } else if (lc == 'n') {
      size_t n = count('n');
      AppendNumber(out, minute, n >= 2 ? 2 : 1);
      i += n;
    } else if (lc == 's') {
      size_t n = count('s');
      AppendNumber(out, second, n >= 2 ? 2 : 1);
      i += n;
    } else if (lc == 'z') {
      size_t n = count('z');
      AppendNumber(out, msec, n >= 3 ? 3 : 1);
      i += n;
    } else if (lc == 't') {
      size_t n = count('t');
      out += expand(fs.LongTimeFormat);
      i += n;
    } else if (lc == 'c') {
      out += expand(fs.ShortDateFormat);
      // Milliseconds alone do not show the time.
      if (hour != 0 || minute != 0 || second != 0) out += ' ' + expand(fs.LongTimeFormat);
      i += count('c');
    } else if (lc == 'a') {
      std::string_view rest = pattern.substr(i);
      // This form takes the settings' words. The two below copy letters from the pattern itself,
      // so "AM/PM" writes capitals and "am/pm" small letters.
      if (rest.size() >= 4 && SameText(rest.substr(0, 4), "ampm")) {
        out += hour < 12 ? fs.TimeAMString : fs.TimePMString;
        i += 4;
      } else if (rest.size() >= 5 && SameText(rest.substr(0, 5), "am/pm")) {
        AnsiString t = hour < 12 ? AnsiString(rest.substr(0, 2)) : AnsiString(rest.substr(3, 2));
        out += t;
        i += 5;
      } else if (rest.size() >= 3 && SameText(rest.substr(0, 3), "a/p")) {
        out += hour < 12 ? rest[0] : rest[2];
        i += 3;
      } else {
        out += c;
        ++i;
      }
    } else {
      out += c;
      ++i;
    }
    // A colon or a space keeps the memory of an hour and other single-byte characters clear it: in
    // "h:mm" the "mm" is minutes, in "h.mm" it is the month.
    if (lc != ' ') lastWasHour = wasHour || (lastWasHour && (c == ':' || c == ' '));
  }
  return out;
}

}  // namespace

AnsiString FormatDateTime(std::string_view pattern, TDateTime dt, const TFormatSettings& fs) {
  return FormatDateTimeAt(pattern, dt, fs, 1);
}

AnsiString DateToStr(TDateTime dt, const TFormatSettings& fs) {
  return FormatDateTime(fs.ShortDateFormat, dt, fs);
}

AnsiString TimeToStr(TDateTime dt, const TFormatSettings& fs) {
  return FormatDateTime(fs.LongTimeFormat, dt, fs);
}

// At midnight the "c" pattern gives the date alone.
AnsiString DateTimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime("c", dt, fs); }

bool TryStrToDate(std::string_view s, TDateTime& result, const TFormatSettings& fs) {
  Scanner sc{s};
  if (!ScanDate(sc, result, fs)) return false;
  sc.Blanks();
  // Spaces may follow the date, but other text makes the call fail even though result has already
  // been set.
  return sc.AtEnd();
}

bool TryStrToTime(std::string_view s, TDateTime& result, const TFormatSettings& fs) {
  Scanner sc{s};
  if (!ScanTime(sc, result, fs)) return false;
  sc.Blanks();
  return sc.AtEnd();
}

bool TryStrToDateTime(std::string_view s, TDateTime& result, const TFormatSettings& fs) {
  Scanner sc{s};
  // The time is optional and stays 0 when the text ends after the date.
  TDateTime date, time = 0;
  if (!ScanDate(sc, date, fs)) return false;
  sc.Blanks();
  if (!sc.AtEnd()) {
    if (!ScanTime(sc, time, fs)) return false;
    sc.Blanks();
    if (!sc.AtEnd()) return false;
  }
  // Before 1899-12-30 the fraction still counts forward from midnight, so it is taken away from
  // the negative day: 1899-12-29 06:00 is -1 - 0.25 = -1.25, which Split reads back the same way.
  result = date < 0 ? date - time : date + time;
  return true;
}

TDateTime StrToDate(std::string_view s, const TFormatSettings& fs) {
  TDateTime r;
  // The refused text is passed as an argument, so a percent sign in it is copied unchanged.
  if (!TryStrToDate(s, r, fs)) throw EConvertError(Format(rtlconsts::SInvalidDate, {s}));
  return r;
}

TDateTime StrToTime(std::string_view s, const TFormatSettings& fs) {
  TDateTime r;
  if (!TryStrToTime(s, r, fs)) throw EConvertError(Format(rtlconsts::SInvalidTime, {s}));
  return r;
}

TDateTime StrToDateTime(std::string_view s, const TFormatSettings& fs) {
  TDateTime r;
  if (!TryStrToDateTime(s, r, fs)) throw EConvertError(Format(rtlconsts::SInvalidDateTime, {s}));
  return r;
}
