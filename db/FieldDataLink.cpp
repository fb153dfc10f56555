// TFieldDataLink: binding one field by name and telling the control when the
// bound value may have changed.
#include "db/FieldDataLink.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "db/FieldDefs.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

void TFieldDataLink::SetFieldName(const AnsiString& name) {
  if (FieldName_ == name) return;
  FieldName_ = name;
  UpdateField();
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && Field_ && Field_->CanModify(); }

void TFieldDataLink::UpdateField() {
  if (!Active() || FieldName_.empty()) {
    SetField(nullptr);
    return;
  }
  // The old binding goes first, silently, so a failed lookup leaves none
  // and a successful one always counts as a new binding.
  Field_ = nullptr;
  TField* field = DataSet()->FindField(FieldName_);
  if (!field) RaiseFieldNotFound();
  SetField(field);
}

bool TFieldDataLink::FindsFieldIn(const TFieldDefs& defs) const {
  return FieldName_.empty() || defs.IndexOf(FieldName_) >= 0;
}

void TFieldDataLink::RaiseFieldNotFound() const {
  AnsiString name = Control_ ? Control_->Name() : AnsiString();
  throw EDatabaseError(PrefixWithName(name, Format(rtlconsts::SFieldNotFound, {FieldName_})));
}

void TFieldDataLink::SetField(TField* field) {
  if (Field_ == field) return;
  Field_ = field;
  RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  OnActiveChange_(this);
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* field) {
  if (!field || field == Field_) OnDataChange_(this);
}
