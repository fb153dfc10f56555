// TFieldDataLink: the link of a control bound to one field of the dataset.
// It looks the field up (letter case ignored) whenever the link becomes
// active, its field name changes or the layout changes, and raises its
// data-change event when the bound record or binding changes.
#pragma once

#include "classes/Events.h"
#include "db/DataLink.h"
#include "rtl/AnsiString.h"

class TFieldDefs;

class TFieldDataLink : public TDataLink {
 public:
  const char* ClassName() const override { return "TFieldDataLink"; }

  // The control whose Name prefixes a binding error.
  TComponent* Control() const { return Control_; }
  void SetControl(TComponent* control) { Control_ = control; }

  const AnsiString& FieldName() const { return FieldName_; }
  // A name that differs (letter case counts) is stored and bound at once;
  // a name the open dataset lacks raises "Field '%s' not found" with the
  // control's Name in front and leaves no field bound.
  void SetFieldName(const AnsiString& name);
  TField* Field() const { return Field_; }
  // Whether binding would succeed if the table had the fields `defs`: the
  // name is empty or one of them has it.
  bool FindsFieldIn(const TFieldDefs& defs) const;

  // The link is not read-only and the bound field can be changed.
  bool CanModify() const;

  const TNotifyEvent& OnDataChange() const { return OnDataChange_; }
  void SetOnDataChange(TNotifyEvent handler) { OnDataChange_ = std::move(handler); }
  const TNotifyEvent& OnActiveChange() const { return OnActiveChange_; }
  void SetOnActiveChange(TNotifyEvent handler) { OnActiveChange_ = std::move(handler); }

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;

 private:
  void UpdateField();
  [[noreturn]] void RaiseFieldNotFound() const;
  void SetField(TField* field);

  TComponent* Control_ = nullptr;
  AnsiString FieldName_;
  TField* Field_ = nullptr;
  TNotifyEvent OnDataChange_;
  TNotifyEvent OnActiveChange_;
};
