// A value as the grid shows it: one rule for the fields that draw it and for
// the engine, which keeps the records whose shown text begins with a text.
// Header only, so that db/ uses it without linking the engine.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/RecordEngine.h"
#include "rtl/AnsiString.h"
#include "rtl/DateTime.h"
#include "rtl/FormatSettings.h"
#include "rtl/Numbers.h"

namespace engine {

// Beyond this a value has no form as a money amount (four decimals in 64 bits).
inline constexpr double MaxMoney = 922337203685477.0;

// A money amount with two decimals, thousands grouped when `grouped`. A value
// a damaged packet holds beyond that range, or no number at all, is shown as
// the plain number it is rather than as a wrapped-around amount.
inline AnsiString MoneyText(double value, bool grouped, const TFormatSettings& fs) {
  if (!(std::fabs(value) < MaxMoney)) return FloatToStr(value, fs);
  TCurrency scaled = CurrFromDouble(value);
  // Round the four stored decimals to two, half away from zero.
  int64_t cents = scaled.Scaled / 100;
  int64_t rest = scaled.Scaled % 100;
  if (rest >= 50) ++cents;
  if (rest <= -50) --cents;
  bool negative = cents < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  AnsiString whole = UIntToStr(magnitude / 100);
  if (grouped)
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
      whole.insert(static_cast<size_t>(i), 1, fs.ThousandSeparator);
  unsigned fraction = static_cast<unsigned>(magnitude % 100);
  AnsiString text = negative ? "-" : "";
  text += whole;
  text += fs.DecimalSeparator;
  text += static_cast<char>('0' + fraction / 10);
  text += static_cast<char>('0' + fraction % 10);
  return text;
}

// Engine day numbers count from day 1 (0001-01-01). A packet may hold any
// number there, even one no int can take, so the sum is worked out in
// floating point and the calendar left to rtl, which reads no date as zeros.
inline TDateTime DateFromDays(double dayNumber) { return dayNumber - DateDelta; }

// Engine date-times count milliseconds from day 1.
inline TDateTime DateTimeFromMSecs(double msecs) {
  double day = std::floor(msecs / MSecsPerDay);
  double fraction = (msecs - day * MSecsPerDay) / MSecsPerDay;
  TDateTime date = DateFromDays(day);
  // Before 1899-12-30 the time of day counts away from zero.
  return date >= 0 ? date + fraction : date - fraction;
}

// The text of a time-stamp: its time always shown, midnight included.
inline AnsiString TimeStampText(double msecs, const TFormatSettings& fs) {
  return FormatDateTime(fs.ShortDateFormat + " " + fs.LongTimeFormat, DateTimeFromMSecs(msecs), fs);
}

// The shown text of a value of `field`'s kind; empty for a null value.
// Memos, blobs and nested tables show their kind's name.
inline AnsiString ShownText(const FieldDesc& field, const Value& v, const TFormatSettings& fs) {
  if (field.Type == FieldType::Memo || field.Type == FieldType::Blob || field.Type == FieldType::Nested) {
    const char* name = field.Type == FieldType::Memo ? "Memo" : field.Type == FieldType::Nested ? "DataSet" : "Blob";
    return "(" + (v.IsNull ? AnsiString(name) : AnsiUpperCase(name)) + ")";
  }
  if (v.IsNull) return {};
  switch (field.Type) {
    case FieldType::String:
    case FieldType::WideString: return AnsiString(v.Bytes);
    case FieldType::Int: return IntToStr(v.Int);
    case FieldType::UInt: return UIntToStr(static_cast<uint64_t>(v.Int));
    case FieldType::Bool: return BoolToStr(v.Int != 0);
    case FieldType::Float: return FloatToStr(v.Float, fs);
    case FieldType::Currency: return MoneyText(v.Float, true, fs);
    case FieldType::BCD: {
      AnsiString text(v.Bytes);
      for (char& c : text)
        if (c == '.') c = fs.DecimalSeparator;
      return text;
    }
    case FieldType::Date: return DateToStr(DateFromDays(static_cast<double>(v.Int)), fs);
    case FieldType::Time: return TimeToStr(static_cast<double>(v.Int) / MSecsPerDay, fs);
    case FieldType::DateTime: return DateTimeToStr(DateTimeFromMSecs(v.Float), fs);
    case FieldType::SQLTimeStamp: return TimeStampText(v.Float, fs);
    default: return {};
  }
}

}  // namespace engine
