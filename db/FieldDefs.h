// TFieldDefs: the field definitions a dataset takes from its table when it
// opens, one per stored field, in the table's order.
#pragma once

#include <vector>

#include "db/DBTypes.h"
#include "engine/RecordEngine.h"

class TFieldDef {
 public:
  TFieldDef(const engine::FieldDesc& desc, int fieldNo);

  const AnsiString& Name() const { return Desc_.Name; }
  TFieldType DataType() const { return DataType_; }
  int Size() const { return static_cast<int>(Desc_.Size); }
  int Precision() const { return Desc_.Precision; }
  int FieldNo() const { return FieldNo_; }  // from 1
  bool Hidden() const { return Desc_.Hidden(); }
  bool ReadOnly() const { return Desc_.ReadOnly(); }
  bool Required() const { return Desc_.Required(); }
  const engine::FieldDesc& Desc() const { return Desc_; }

 private:
  engine::FieldDesc Desc_;
  int FieldNo_;
  TFieldType DataType_;
};

class TFieldDefs {
 public:
  int Count() const { return static_cast<int>(Defs_.size()); }
  const TFieldDef& operator[](int index) const { return Defs_.at(index); }
  // Letter case ignored; -1 when missing.
  int IndexOf(std::string_view name) const;

  void Assign(const std::vector<engine::FieldDesc>& descs);
  void Clear() { Defs_.clear(); }

 private:
  std::vector<TFieldDef> Defs_;
};

// The field type that holds values of the engine's kind and size.
TFieldType FieldTypeOf(const engine::FieldDesc& desc);
