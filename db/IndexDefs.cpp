// TIndexDefs: named index definitions, names unique without letter case.
#include "db/IndexDefs.h"

#include "classes/TypeInfo.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

namespace {

// Registers the properties of an index definition by name and keeps non-empty names unique within
// their collection. The setters return early on an equal value, otherwise store it and call
// Changed. SetName and Add both look for a clash through the linear scan in IndexOf.
const TIdentMapEntry IndexOptionIdents[] = {
    {ixPrimary, "ixPrimary"},
    {ixUnique, "ixUnique"},
    {ixDescending, "ixDescending"},
    {ixCaseInsensitive, "ixCaseInsensitive"},
    {ixExpression, "ixExpression"},
    {ixNonMaintained, "ixNonMaintained"},
};

const TRegisterClass<TIndexDef, TCollectionItem> IndexDefClass(
    "TIndexDef", [](TClassBuilder<TIndexDef>& c) {
      c.String("Name", &TIndexDef::Name, &TIndexDef::SetName);
      c.String("Fields", &TIndexDef::Fields, &TIndexDef::SetFields);
      c.String("DescFields", &TIndexDef::DescFields, &TIndexDef::SetDescFields);
      c.String("CaseInsFields", &TIndexDef::CaseInsFields, &TIndexDef::SetCaseInsFields);
      c.Set("Options", IndexOptionIdents, &TIndexDef::Options, &TIndexDef::SetOptions,
            TIndexOptions{});
    });

}  // namespace

// The first test is exact, so renaming "abc" to "ABC" goes on; Find then returns this same
// definition, which is no clash. Empty names may repeat, and without a collection nothing is
// checked.
void TIndexDef::SetName(const AnsiString& name) {
  if (Name_ == name) return;
  auto* defs = static_cast<TIndexDefs*>(Collection());
  TIndexDef* other = defs && !name.empty() ? defs->Find(name) : nullptr;
  if (other && other != this) throw EComponentError(Format(rtlconsts::SDuplicateName, {name}));
  Name_ = name;
  Changed(false);
}

void TIndexDef::SetFields(const AnsiString& fields) {
  if (Fields_ == fields) return;
  Fields_ = fields;
  Changed(false);
}

void TIndexDef::SetDescFields(const AnsiString& fields) {
  if (DescFields_ == fields) return;
  // Clearing the list later leaves ixDescending set; only SetOptions can remove it.
  if (!fields.empty()) Options_.Include(ixDescending);
  DescFields_ = fields;
  Changed(false);
}

void TIndexDef::SetCaseInsFields(const AnsiString& fields) {
  if (CaseInsFields_ == fields) return;
  if (!fields.empty()) Options_.Include(ixCaseInsensitive);
  CaseInsFields_ = fields;
  Changed(false);
}

// Replaces the whole set, including flags the field list setters added, so a call after them has
// the last word.
void TIndexDef::SetOptions(TIndexOptions options) {
  if (Options_ == options) return;
  Options_ = options;
  Changed(false);
}

TIndexDefs::TIndexDefs(TPersistent* owner) : TCollection(ItemsOf<TIndexDef>(), owner) {}

TIndexDef* TIndexDefs::Add(const AnsiString& name, const AnsiString& fields,
                           TIndexOptions options) {
  // Checked before the item is created, so a duplicate name leaves the collection unchanged.
  if (!name.empty() && IndexOf(name) >= 0)
    throw EComponentError(Format(rtlconsts::SDuplicateName, {name}));
  TIndexDef* def = AddIndexDef();
  def->SetName(name);
  def->SetFields(fields);
  def->SetOptions(options);
  return def;
}

// Returns the first match; an empty name finds the first unnamed definition.
int TIndexDefs::IndexOf(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText((*this)[i]->Name(), name)) return i;
  return -1;
}

TIndexDef* TIndexDefs::Find(std::string_view name) const {
  int index = IndexOf(name);
  return index >= 0 ? (*this)[index] : nullptr;
}
