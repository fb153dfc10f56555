// The field classes: how each kind of value reads as text.
#include "db/FieldKinds.h"

#include "db/FieldDefs.h"
#include "engine/ShownText.h"
#include "rtl/FormatSettings.h"

TStringField::TStringField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo,
                           TFieldType dataType)
    : TField(dataSet, desc, fieldNo, dataType) {}

AnsiString TStringField::GetText(bool) const { return ShownText(); }

AnsiString TStringField::GetDisplayTextUpTo(size_t most) const {
  engine::Value v = GetValue();
  return v.IsNull ? AnsiString() : AnsiString(AnsiLeft(v.Bytes, most));
}

int TStringField::DefaultWidth() const { return Size() > 0 ? Size() : 20; }

TWideStringField::TWideStringField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo)
    : TStringField(dataSet, desc, fieldNo, TFieldType::ftWideString) {}

TIntegerField::TIntegerField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo)
    : TField(dataSet, desc, fieldNo, FieldTypeOf(desc)) {}

const char* TIntegerField::ClassName() const {
  switch (DataType()) {
    case TFieldType::ftSmallint: return "TSmallintField";
    case TFieldType::ftLargeint: return "TLargeintField";
    case TFieldType::ftWord: return "TWordField";
    case TFieldType::ftLongWord: return "TLongWordField";
    default: return "TIntegerField";
  }
}

AnsiString TIntegerField::GetText(bool) const { return ShownText(); }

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

AnsiString TBooleanField::GetText(bool) const { return ShownText(); }

TFloatField::TFloatField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo,
                         TFieldType dataType)
    : TField(dataSet, desc, fieldNo, dataType) {}

AnsiString TFloatField::GetText(bool) const { return ShownText(); }

TCurrencyField::TCurrencyField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo)
    : TFloatField(dataSet, desc, fieldNo, TFieldType::ftCurrency) {}

AnsiString TCurrencyField::GetText(bool displayText) const {
  if (displayText) return ShownText();
  engine::Value v = GetValue();
  return v.IsNull ? AnsiString() : engine::MoneyText(v.Float, false, FormatSettings());
}

TBCDField::TBCDField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo)
    : TField(dataSet, desc, fieldNo, TFieldType::ftBCD), Precision_(desc.Precision) {}

AnsiString TBCDField::GetText(bool) const { return ShownText(); }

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

AnsiString TDateTimeField::GetText(bool) const { return ShownText(); }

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
  if (displayText) return ShownText();
  engine::Value v = GetValue();
  return v.IsNull ? AnsiString() : AnsiString(v.Bytes);
}
