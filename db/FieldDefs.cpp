// TFieldDefs: the table's field descriptors and the field type of each.
#include "db/FieldDefs.h"

// Maps an engine descriptor to a field type and keeps a table's descriptors as a numbered list.
// Assign rebuilds the list, and each TFieldDef works out its type once, when constructed. Size
// matters only for integers: an Int of size 2 gives ftSmallint, 4 gives ftInteger and 8 gives
// ftLargeint.
TFieldType FieldTypeOf(const engine::FieldDesc& desc) {
  using engine::FieldType;
  switch (desc.Type) {
    case FieldType::Int:
      if (desc.Size == 1 || desc.Size == 2) return TFieldType::ftSmallint;
      return desc.Size == 8 ? TFieldType::ftLargeint : TFieldType::ftInteger;
    case FieldType::UInt:
      // Size 8 also gives ftLongWord, so code that must tell it from size 4 has to look at Size.
      return desc.Size == 1 || desc.Size == 2 ? TFieldType::ftWord : TFieldType::ftLongWord;
    case FieldType::Bool: return TFieldType::ftBoolean;
    case FieldType::Float: return TFieldType::ftFloat;
    case FieldType::Currency: return TFieldType::ftCurrency;
    case FieldType::BCD: return TFieldType::ftBCD;
    case FieldType::Date: return TFieldType::ftDate;
    case FieldType::Time: return TFieldType::ftTime;
    case FieldType::DateTime: return TFieldType::ftDateTime;
    case FieldType::SQLTimeStamp: return TFieldType::ftTimeStamp;
    case FieldType::String: return TFieldType::ftString;
    case FieldType::WideString: return TFieldType::ftWideString;
    case FieldType::Memo: return TFieldType::ftMemo;
    case FieldType::Blob: return TFieldType::ftBlob;
    case FieldType::Nested: return TFieldType::ftDataSet;
  }
  // Reached only by a kind the switch does not list.
  return TFieldType::ftUnknown;
}

TFieldDef::TFieldDef(const engine::FieldDesc& desc, int fieldNo)
    : Desc_(desc), FieldNo_(fieldNo), DataType_(FieldTypeOf(desc)) {}

// The result counts from 0, one less than the definition's FieldNo.
int TFieldDefs::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < Defs_.size(); ++i)
    if (SameText(Defs_[i].Name(), name)) return static_cast<int>(i);
  return -1;
}

void TFieldDefs::Assign(const std::vector<engine::FieldDesc>& descs) {
  Defs_.clear();
  for (size_t i = 0; i < descs.size(); ++i) Defs_.emplace_back(descs[i], static_cast<int>(i) + 1);
}
