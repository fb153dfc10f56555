// CSV cell values: ISO 8601 and the format settings for dates and times,
// the packet's text forms for the rest.
#include "tools/CsvValues.h"

#include <cstdio>
#include <optional>

#include "engine/DayNumbers.h"
#include "engine/PacketValueText.h"
#include "rtl/DateTime.h"

namespace tools {

namespace {

using engine::FieldType;

// The four kinds excluded here can hold an empty text, and their blanks are data. For the others
// AppendCsvValue trims the text and takes an empty one as null.
bool HasNoEmptyValue(FieldType type) {
  return type != FieldType::String && type != FieldType::WideString && type != FieldType::Memo &&
         type != FieldType::Blob;
}

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Exactly `n` digits at `at`.
bool Digits(std::string_view s, size_t at, size_t n, int& value) {
  // The bounds are checked here, so callers may ask for digits beyond the end of the text. On
  // false, value may hold a partial number.
  if (at + n > s.size()) return false;
  value = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

// "YYYY-MM-DD"
std::optional<int64_t> IsoDate(std::string_view s) {
  int y, m, d;
  // The length is tested first, which keeps the two indexed characters within the text.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !Digits(s, 0, 4, y) || !Digits(s, 5, 2, m) ||
      !Digits(s, 8, 2, d) || !engine::IsValidDate(y, m, d))
    return std::nullopt;
  return engine::DayNumberOf(y, m, d);
}

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.f" with one to three digits of fraction.
std::optional<int64_t> IsoTime(std::string_view s) {
  int h, n, sec = 0, ms = 0;
  if (s.size() < 5 || s[2] != ':' || !Digits(s, 0, 2, h) || !Digits(s, 3, 2, n)) return std::nullopt;
  if (s.size() > 5) {
    // Lengths 6 and 7 are refused, as seconds need both digits.
    if (s.size() < 8 || s[5] != ':' || !Digits(s, 6, 2, sec)) return std::nullopt;
    if (s.size() > 8) {
      size_t places = s.size() - 9;
      if (s[8] != '.' || places < 1 || places > 3 || !Digits(s, 9, places, ms)) return std::nullopt;
      // Scales the fraction to milliseconds: ".25" is read as 25 with two places and becomes 250.
      for (size_t i = places; i < 3; ++i) ms *= 10;
    }
  }
  if (h > 23 || n > 59 || sec > 59) return std::nullopt;
  // 08:00:15.250 gives 28800000 + 15000 + 250 = 28815250.
  return int64_t(h) * 3600000 + n * 60000 + sec * 1000 + ms;
}

// A date, then "T" or a blank and a time; a date alone is midnight.
std::optional<double> IsoDateTime(std::string_view s) {
  std::optional<int64_t> day = IsoDate(s.substr(0, 10));
  if (!day) return std::nullopt;
  // Starts as midnight, which stands when no time follows. IsoTime replaces it and leaves it empty
  // for a malformed time.
  std::optional<int64_t> time = 0;
  if (s.size() > 10) {
    if (s[10] != 'T' && s[10] != ' ') return std::nullopt;
    time = IsoTime(s.substr(11));
  }
  if (!time) return std::nullopt;
  return double(*day * engine::MSecsPerDay + *time);
}

// The first reading that fits wins. ISO comes before the format settings, so such a text means the
// same day whatever the settings are. TimeOf and DateTimeOf follow the same order.
std::optional<int64_t> DateOf(std::string_view s, const TFormatSettings& fs) {
  if (auto v = IsoDate(s)) return v;
  if (auto v = engine::ParseXmlDate(s)) return *v;
  TDateTime dt;
  if (TryStrToDate(s, dt, fs)) return DayNumberFromDate(dt);
  return std::nullopt;
}

std::optional<int64_t> TimeOf(std::string_view s, const TFormatSettings& fs) {
  if (auto v = IsoTime(s)) return v;
  if (auto v = engine::ParseXmlTime(s)) return *v;
  TDateTime dt;
  if (TryStrToTime(s, dt, fs)) return MSecsOfDay(dt);
  return std::nullopt;
}

std::optional<double> DateTimeOf(std::string_view s, const TFormatSettings& fs) {
  if (auto v = IsoDateTime(s)) return v;
  if (auto v = engine::ParseXmlDateTime(s)) return v;
  TDateTime dt;
  // Day and time are joined as 64-bit integers and only then turned into a double, since the
  // milliseconds of a present-day date are far beyond 32 bits.
  if (TryStrToDateTime(s, dt, fs))
    return double(int64_t(DayNumberFromDate(dt)) * engine::MSecsPerDay + MSecsOfDay(dt));
  return std::nullopt;
}

std::string IsoDateText(int64_t day) {
  int y, m, d;
  engine::DateOfDayNumber(day, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

// Milliseconds only when there are any.
std::string IsoTimeText(int64_t ms) {
  char buf[32];
  // Splits by division and remainder: 28815250 gives 8, 0, 15 and 250.
  int h = int(ms / 3600000), n = int(ms / 60000 % 60), s = int(ms / 1000 % 60), f = int(ms % 1000);
  if (f) std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", h, n, s, f);
  else std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, n, s);
  return buf;
}

}  // namespace

bool AppendCsvValue(engine::Column& column, const engine::FieldDesc& field, std::string_view text,
                    const TFormatSettings& fs) {
  // Done before the switch, so the date and time readers, which compare exact positions, see no
  // outer blanks.
  if (HasNoEmptyValue(field.Type)) {
    text = TrimBlanks(text);
    if (text.empty()) {
      column.AppendNull();
      return true;
    }
  }
  switch (field.Type) {
    case FieldType::Date: {
      auto day = DateOf(text, fs);
      // A text may parse and still lie outside the kind's range. The check precedes the append, so
      // a refused value leaves the column as it was.
      if (!day || !engine::IsDayNumber(*day)) return false;
      column.AppendInt(*day);
      return true;
    }
    case FieldType::Time: {
      auto ms = TimeOf(text, fs);
      if (!ms || !engine::IsMSecOfDay(*ms)) return false;
      column.AppendInt(*ms);
      return true;
    }
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp: {
      auto ms = DateTimeOf(text, fs);
      if (!ms || !engine::IsDateTimeMSecs(*ms)) return false;
      column.AppendFloat(*ms);
      return true;
    }
    case FieldType::Memo:
      column.AppendBytes(text);
      return true;
    default:
      return engine::AppendValueFromText(column, field, text);
  }
}

// Counterpart of AppendCsvValue: a change to how a kind is written here needs the matching change
// there. It does not look at IsNull, so callers sort out nulls first, as ExportCsv does.
bool CsvValueText(const engine::Value& value, const engine::FieldDesc& field, std::string& out) {
  switch (field.Type) {
    case FieldType::Date:
      out = IsoDateText(value.Int);
      return true;
    case FieldType::Time:
      out = IsoTimeText(value.Int);
      return true;
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp: {
      // Rounds to whole milliseconds before splitting, so that a carry reaches the date:
      // 86399999.7 becomes 86400000, which is 00:00:00 of the next day.
      int64_t ms = int64_t(value.Float + 0.5);
      out = IsoDateText(ms / engine::MSecsPerDay) + " " + IsoTimeText(ms % engine::MSecsPerDay);
      return true;
    }
    case FieldType::Memo:
      out.assign(value.Bytes);
      return true;
    default:
      return engine::ValueToText(value, field, out);
  }
}

}  // namespace tools
