// TIndexDefs: named index definitions, names unique without letter case.
#include "db/IndexDefs.h"

#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

int TIndexDef::Index() const {
  for (int i = 0; i < Collection_->Count(); ++i)
    if ((*Collection_)[i] == this) return i;
  return -1;
}

void TIndexDef::SetName(const AnsiString& name) {
  if (Name_ == name) return;
  TIndexDef* other = Collection_->Find(name);
  if (!name.empty() && other && other != this)
    throw EComponentError(Format(rtlconsts::SDuplicateName, {name}));
  Name_ = name;
}

void TIndexDef::SetFields(const AnsiString& fields) { Fields_ = fields; }

void TIndexDef::SetDescFields(const AnsiString& fields) {
  if (DescFields_ == fields) return;
  if (!fields.empty()) Options_.Include(ixDescending);
  DescFields_ = fields;
}

void TIndexDef::SetCaseInsFields(const AnsiString& fields) {
  if (CaseInsFields_ == fields) return;
  if (!fields.empty()) Options_.Include(ixCaseInsensitive);
  CaseInsFields_ = fields;
}

TIndexDef* TIndexDefs::AddIndexDef() {
  Items_.push_back(std::unique_ptr<TIndexDef>(new TIndexDef(this)));
  return Items_.back().get();
}

TIndexDef* TIndexDefs::Add(const AnsiString& name, const AnsiString& fields,
                           TIndexOptions options) {
  if (!name.empty() && IndexOf(name) >= 0)
    throw EComponentError(Format(rtlconsts::SDuplicateName, {name}));
  TIndexDef* def = AddIndexDef();
  def->SetName(name);
  def->SetFields(fields);
  def->SetOptions(options);
  return def;
}

int TIndexDefs::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < Items_.size(); ++i)
    if (SameText(Items_[i]->Name(), name)) return static_cast<int>(i);
  return -1;
}

TIndexDef* TIndexDefs::Find(std::string_view name) const {
  int index = IndexOf(name);
  return index >= 0 ? Items_[index].get() : nullptr;
}

void TIndexDefs::Delete(int index) { Items_.erase(Items_.begin() + index); }
