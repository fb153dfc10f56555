// TField: one column of a dataset's records, with the display properties a
// grid and a data-aware control read (label, width, visibility, alignment)
// and the current record's value as text. TFields is a dataset's field list.
#pragma once

#include <memory>
#include <vector>

#include "classes/Component.h"
#include "db/DBTypes.h"
#include "engine/RecordEngine.h"
#include "rtl/AnsiString.h"

class TDataSet;

class TField : public TComponent {
 public:
  ~TField() override;
  const char* ClassName() const override { return "TField"; }

  TDataSet* DataSet() const { return DataSet_; }
  const AnsiString& FieldName() const { return FieldName_; }
  // Position of the value in the stored record, from 1; 0 for a field that
  // has no place there (calculated, lookup).
  int FieldNo() const { return FieldNo_; }
  TFieldKind FieldKind() const { return FieldKind_; }
  TFieldType DataType() const { return DataType_; }
  int Size() const { return Size_; }

  // Position in the dataset's field list; moving a field there is a change
  // of the layout.
  int Index() const;
  void SetIndex(int index);

  // Empty means the field name; writing the field name itself stores empty.
  const AnsiString& DisplayLabel() const { return DisplayLabel_; }
  void SetDisplayLabel(const AnsiString& label);
  const AnsiString& DisplayName() const;

  // In characters; the kind's default until written.
  int DisplayWidth() const;
  void SetDisplayWidth(int width);

  bool Visible() const { return Visible_; }
  void SetVisible(bool visible);

  TAlignment Alignment() const { return Alignment_; }
  void SetAlignment(TAlignment alignment);

  bool ReadOnly() const { return ReadOnly_; }
  void SetReadOnly(bool readOnly);
  bool Required() const { return Required_; }

  // A data field, not read-only, of a dataset that allows changes.
  bool CanModify() const;

  // The current record's value: Text for editing, DisplayText for showing.
  bool IsNull() const;
  AnsiString Text() const { return GetText(false); }
  AnsiString DisplayText() const { return GetText(true); }
  AnsiString AsString() const { return GetText(false); }
  // The display text cut to at most `most` bytes of whole characters, made
  // without the whole text: a value can be far longer than can be shown.
  AnsiString DisplayTextUpTo(size_t most) const { return GetDisplayTextUpTo(most); }

 protected:
  TField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo, TFieldType dataType);

  // The value in the record the dataset reads from; null while it has none.
  engine::Value GetValue() const;
  // The value as the grid shows it (engine/ShownText.h): one rule for the
  // grid and for the records a condition keeps.
  AnsiString ShownText() const;
  virtual AnsiString GetText(bool displayText) const = 0;
  // Kinds whose texts are short cut the whole display text.
  virtual AnsiString GetDisplayTextUpTo(size_t most) const;
  virtual int DefaultWidth() const = 0;
  // Tells the dataset's links: a layout change, or a redraw of the data.
  void PropertyChanged(bool layoutAffected);

 private:
  friend class TDataSet;
  // What the user made of a field of the same name in a table now replaced:
  // its label, width and visibility, taken without telling anyone.
  void TakeDisplayProperties(const TField& from);

  TDataSet* DataSet_;
  engine::FieldDesc Desc_;
  AnsiString FieldName_;
  int FieldNo_;
  TFieldKind FieldKind_ = TFieldKind::fkData;
  TFieldType DataType_;
  int Size_;
  AnsiString DisplayLabel_;
  int DisplayWidth_ = -1;  // -1: the kind's default
  bool Visible_;
  TAlignment Alignment_ = TAlignment::taLeftJustify;
  bool ReadOnly_;
  bool Required_;
};

// One field object of the kind that fits the descriptor; fieldNo from 1.
std::unique_ptr<TField> CreateField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo);

// A dataset's fields, in display order. The dataset owns them.
class TFields {
 public:
  int Count() const { return static_cast<int>(Fields_.size()); }
  TField* operator[](int index) const { return Fields_.at(index).get(); }
  // Letter case ignored; none when missing.
  TField* FindField(std::string_view name) const;
  int IndexOf(const TField* field) const;

 private:
  friend class TDataSet;
  friend class TField;
  void Add(std::unique_ptr<TField> field) { Fields_.push_back(std::move(field)); }
  void Clear();
  void Swap(TFields& other) { Fields_.swap(other.Fields_); }
  void Move(int from, int to);

  std::vector<std::unique_ptr<TField>> Fields_;
};
