// The field classes, one per kind of value a packet holds. Each knows how its
// value reads as text and how wide it is by default.
#pragma once

#include "db/Field.h"

class TStringField : public TField {
 public:
  TStringField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo,
               TFieldType dataType = TFieldType::ftString);
  const char* ClassName() const override { return "TStringField"; }

 protected:
  AnsiString GetText(bool displayText) const override;
  AnsiString GetDisplayTextUpTo(size_t most) const override;
  int DefaultWidth() const override;
};

class TWideStringField : public TStringField {
 public:
  TWideStringField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo);
  const char* ClassName() const override { return "TWideStringField"; }
};

// Whole numbers of every width, signed or not.
class TIntegerField : public TField {
 public:
  TIntegerField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo);
  const char* ClassName() const override;

 protected:
  AnsiString GetText(bool displayText) const override;
  int DefaultWidth() const override;
};

class TBooleanField : public TField {
 public:
  TBooleanField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo);
  const char* ClassName() const override { return "TBooleanField"; }

 protected:
  AnsiString GetText(bool displayText) const override;
  int DefaultWidth() const override { return 5; }
};

class TFloatField : public TField {
 public:
  TFloatField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo,
              TFieldType dataType = TFieldType::ftFloat);
  const char* ClassName() const override { return "TFloatField"; }

 protected:
  AnsiString GetText(bool displayText) const override;
  int DefaultWidth() const override { return 10; }
};

// Money: two decimals; shown with thousand separators, edited without.
class TCurrencyField : public TFloatField {
 public:
  TCurrencyField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo);
  const char* ClassName() const override { return "TCurrencyField"; }

 protected:
  AnsiString GetText(bool displayText) const override;
};

// Packed decimal, kept as exact decimal text.
class TBCDField : public TField {
 public:
  TBCDField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo);
  const char* ClassName() const override { return "TBCDField"; }

 protected:
  AnsiString GetText(bool displayText) const override;
  int DefaultWidth() const override;

 private:
  int Precision_;
};

// Dates, times, date-times and timestamps, written in the format settings.
class TDateTimeField : public TField {
 public:
  TDateTimeField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo,
                 TFieldType dataType = TFieldType::ftDateTime);
  const char* ClassName() const override;

 protected:
  AnsiString GetText(bool displayText) const override;
  int DefaultWidth() const override;
};

// Text and byte blobs and nested tables: shown as their kind's name.
class TBlobField : public TField {
 public:
  TBlobField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo,
             TFieldType dataType = TFieldType::ftBlob);
  const char* ClassName() const override;

 protected:
  AnsiString GetText(bool displayText) const override;
  int DefaultWidth() const override { return 10; }
};
