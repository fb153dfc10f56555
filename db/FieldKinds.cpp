// The field classes: how each kind of value reads as text.
#include "db/FieldKinds.h"

#include <cmath>
#include <cstdlib>

#include "db/FieldDefs.h"
#include "rtl/DateTime.h"
#include "rtl/FormatSettings.h"
#include "rtl/Numbers.h"

namespace {

// Beyond this a value has no form as a money amount (four decimals in 64 bits).
constexpr double MaxMoney = 922337203685477.0;

// A money amount with two decimals, thousands grouped when `grouped`. A value
// a damaged packet holds beyond that range, or no number at all, is shown as
// the plain number it is rather than as a wrapped-around amount.
AnsiString FormatMoney(double value, bool grouped, const TFormatSettings& fs) {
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
TDateTime DateFromDays(double dayNumber) { return dayNumber - DateDelta; }

// Engine date-times count milliseconds from day 1.
TDateTime DateTimeFromMSecs(double msecs) {
  double day = std::floor(msecs / MSecsPerDay);
  double fraction = (msecs - day * MSecsPerDay) / MSecsPerDay;
  TDateTime date = DateFromDays(day);
  // Before 1899-12-30 the time of day counts away from zero.
  return date >= 0 ? date + fraction : date - fraction;
}

}  // namespace

TStringField::TStringField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo,
                           TFieldType dataType)
    : TField(dataSet, desc, fieldNo, dataType) {}

AnsiString TStringField::GetText(bool) const {
  engine::Value v = GetValue();
  return v.IsNull ? AnsiString() : AnsiString(v.Bytes);
}

AnsiString TStringField::GetDisplayTextUpTo(size_t most) const {
  engine::Value v = GetValue();
  return v.IsNull ? AnsiString() : AnsiString(AnsiLeft(v.Bytes, most));
}

int TStringField::DefaultWidth() const { return Size() > 0 ? Size() : 20; }

TWideStringField::TWideStringField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo)
    : TStringField(dataSet, desc, fieldNo, TFieldType::ftWideString) {}

TIntegerField::TIntegerField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo)
    : TField(dataSet, desc, fieldNo, FieldTypeOf(desc)),
      Unsigned_(desc.Type == engine::FieldType::UInt) {}

const char* TIntegerField::ClassName() const {
  switch (DataType()) {
    case TFieldType::ftSmallint: return "TSmallintField";
    case TFieldType::ftLargeint: return "TLargeintField";
    case TFieldType::ftWord: return "TWordField";
    case TFieldType::ftLongWord: return "TLongWordField";
    default: return "TIntegerField";
  }
}

AnsiString TIntegerField::GetText(bool) const {
  engine::Value v = GetValue();
  if (v.IsNull) return {};
  return Unsigned_ ? UIntToStr(static_cast<uint64_t>(v.Int)) : IntToStr(v.Int);
}

int TIntegerField::DefaultWidth() const {
  switch (DataType()) {
    case TFieldType::ftSmallint: return 6;
    case TFieldType::ftWord: return 5;
    case TFieldType::ftLongWord: return Size() == 8 ? 20 : 10;
    case TFieldType::ftLargeint: return 15;
    default: return 11;
  }
}

TBooleanField::TBooleanField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo)
    : TField(dataSet, desc, fieldNo, TFieldType::ftBoolean) {}

AnsiString TBooleanField::GetText(bool) const {
  engine::Value v = GetValue();
  return v.IsNull ? AnsiString() : BoolToStr(v.Int != 0);
}

TFloatField::TFloatField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo,
                         TFieldType dataType)
    : TField(dataSet, desc, fieldNo, dataType) {}

AnsiString TFloatField::GetText(bool) const {
  engine::Value v = GetValue();
  return v.IsNull ? AnsiString() : FloatToStr(v.Float, FormatSettings());
}

TCurrencyField::TCurrencyField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo)
    : TFloatField(dataSet, desc, fieldNo, TFieldType::ftCurrency) {}

AnsiString TCurrencyField::GetText(bool displayText) const {
  engine::Value v = GetValue();
  return v.IsNull ? AnsiString() : FormatMoney(v.Float, displayText, FormatSettings());
}

TBCDField::TBCDField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo)
    : TField(dataSet, desc, fieldNo, TFieldType::ftBCD), Precision_(desc.Precision) {}

AnsiString TBCDField::GetText(bool) const {
  engine::Value v = GetValue();
  if (v.IsNull) return {};
  AnsiString text(v.Bytes);
  for (char& c : text)
    if (c == '.') c = FormatSettings().DecimalSeparator;
  return text;
}

// Room for the digits, a sign and a decimal separator.
int TBCDField::DefaultWidth() const { return Precision_ > 0 ? Precision_ + 2 : 10; }

TDateTimeField::TDateTimeField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo,
                               TFieldType dataType)
    : TField(dataSet, desc, fieldNo, dataType) {}

const char* TDateTimeField::ClassName() const {
  switch (DataType()) {
    case TFieldType::ftDate: return "TDateField";
    case TFieldType::ftTime: return "TTimeField";
    case TFieldType::ftTimeStamp: return "TSQLTimeStampField";
    default: return "TDateTimeField";
  }
}

AnsiString TDateTimeField::GetText(bool) const {
  engine::Value v = GetValue();
  if (v.IsNull) return {};
  const TFormatSettings& fs = FormatSettings();
  switch (DataType()) {
    case TFieldType::ftDate:
      return DateToStr(DateFromDays(static_cast<double>(v.Int)), fs);
    case TFieldType::ftTime:
      return TimeToStr(static_cast<double>(v.Int) / MSecsPerDay, fs);
    case TFieldType::ftTimeStamp:
      // A timestamp always shows its time, midnight included.
      return FormatDateTime(fs.ShortDateFormat + " " + fs.LongTimeFormat,
                            DateTimeFromMSecs(v.Float), fs);
    default:
      return DateTimeToStr(DateTimeFromMSecs(v.Float), fs);
  }
}

int TDateTimeField::DefaultWidth() const {
  switch (DataType()) {
    case TFieldType::ftDate:
    case TFieldType::ftTime:
      return 10;
    default:
      return 18;
  }
}

TBlobField::TBlobField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo,
                       TFieldType dataType)
    : TField(dataSet, desc, fieldNo, dataType) {}

const char* TBlobField::ClassName() const {
  switch (DataType()) {
    case TFieldType::ftMemo: return "TMemoField";
    case TFieldType::ftDataSet: return "TDataSetField";
    default: return "TBlobField";
  }
}

// Shown as the kind's name, in capitals when there is a value; edited as the
// stored text.
AnsiString TBlobField::GetText(bool displayText) const {
  engine::Value v = GetValue();
  if (!displayText) return v.IsNull ? AnsiString() : AnsiString(v.Bytes);
  const char* name = DataType() == TFieldType::ftMemo      ? "Memo"
                     : DataType() == TFieldType::ftDataSet ? "DataSet"
                                                           : "Blob";
  return "(" + (v.IsNull ? AnsiString(name) : AnsiUpperCase(name)) + ")";
}
