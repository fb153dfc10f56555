// TField: display properties, the value of the record the dataset reads from,
// and the field list.
#include "db/Field.h"

#include "db/DataSet.h"
#include "db/FieldDefs.h"
#include "db/FieldKinds.h"
#include "engine/ShownText.h"
#include "rtl/AnsiString.h"

namespace {

// Builds field objects from engine descriptors, keeps their display properties and holds them in
// an ordered list. CreateField picks the class by field type, and the TField constructor seeds the
// properties from the same descriptor. Values are not stored here: GetValue asks the dataset by
// field number on each read. Setters that change something end in PropertyChanged, which sends the
// dataset an event only while it is active.
bool IsNumeric(TFieldType type) {
  switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftWord:
    case TFieldType::ftLongWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
      return true;
    default:
      return false;
  }
}

}  // namespace

TField::TField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo, TFieldType dataType)
    : TComponent(nullptr),
      DataSet_(dataSet),
      Desc_(desc),
      FieldName_(desc.Name),
      FieldNo_(fieldNo),
      DataType_(dataType),
      Size_(static_cast<int>(desc.Size)),
      Visible_(!desc.Hidden()),
      Alignment_(IsNumeric(dataType) ? TAlignment::taRightJustify : TAlignment::taLeftJustify),
      ReadOnly_(desc.ReadOnly()),
      Required_(desc.Required()) {}

TField::~TField() = default;

AnsiString TField::ShownText() const { return engine::ShownText(Desc_, GetValue(), FormatSettings()); }

// Searched for on each call rather than stored, so it stays right after Move.
int TField::Index() const { return DataSet_ ? DataSet_->Fields_.IndexOf(this) : -1; }

void TField::SetIndex(int index) {
  if (!DataSet_) return;
  int count = DataSet_->Fields_.Count();
  // Out-of-range positions are clamped: with 5 fields, 9 becomes 4 and -2 becomes 0. Move relies
  // on this, as it checks nothing itself.
  if (index < 0) index = 0;
  if (index >= count) index = count - 1;
  int current = Index();
  if (current == index) return;
  DataSet_->Fields_.Move(current, index);
  PropertyChanged(true);
}

void TField::SetDisplayLabel(const AnsiString& label) {
  // Both branches yield a temporary, whose life the reference extends to the end of the function.
  const AnsiString& stored = label == FieldName_ ? AnsiString() : label;
  if (DisplayLabel_ == stored) return;
  DisplayLabel_ = stored;
  PropertyChanged(true);
}

const AnsiString& TField::DisplayName() const {
  return DisplayLabel_.empty() ? FieldName_ : DisplayLabel_;
}

int TField::DisplayWidth() const { return DisplayWidth_ >= 0 ? DisplayWidth_ : DefaultWidth(); }

void TField::SetDisplayWidth(int width) {
  // Every negative width becomes -1, so writing -5 over the default counts as no change.
  if (width < 0) width = -1;
  if (DisplayWidth_ == width) return;
  DisplayWidth_ = width;
  PropertyChanged(true);
}

void TField::SetVisible(bool visible) {
  if (Visible_ == visible) return;
  Visible_ = visible;
  PropertyChanged(true);
}

void TField::SetAlignment(TAlignment alignment) {
  if (Alignment_ == alignment) return;
  Alignment_ = alignment;
  // Alignment leaves the columns as they are, so a data change is enough.
  PropertyChanged(false);
}

void TField::SetReadOnly(bool readOnly) {
  if (ReadOnly_ == readOnly) return;
  ReadOnly_ = readOnly;
  PropertyChanged(false);
}

// Alignment and ReadOnly are not carried over; they stay as the new descriptor set them.
void TField::TakeDisplayProperties(const TField& from) {
  DisplayLabel_ = from.DisplayLabel_;
  DisplayWidth_ = from.DisplayWidth_;
  Visible_ = from.Visible_;
}

bool TField::CanModify() const {
  bool stored = FieldKind_ == TFieldKind::fkData || FieldKind_ == TFieldKind::fkInternalCalc;
  return !ReadOnly_ && stored && DataSet_ && DataSet_->CanModify();
}

engine::Value TField::GetValue() const {
  // Field numbers count from 1, so 0 has no stored value to ask for.
  if (!DataSet_ || FieldNo_ <= 0) return {};
  return DataSet_->FieldValue(FieldNo_);
}

bool TField::IsNull() const { return GetValue().IsNull; }

AnsiString TField::GetDisplayTextUpTo(size_t most) const {
  const AnsiString whole = GetText(true);
  return AnsiString(AnsiLeft(whole, most));
}

void TField::PropertyChanged(bool layoutAffected) {
  if (DataSet_ && DataSet_->Active())
    DataSet_->DataEvent(layoutAffected ? TDataEvent::deLayoutChange : TDataEvent::deDataSetChange);
}

std::unique_ptr<TField> CreateField(TDataSet* dataSet, const engine::FieldDesc& desc, int fieldNo) {
  TFieldType type = FieldTypeOf(desc);
  switch (type) {
    case TFieldType::ftString:
      return std::make_unique<TStringField>(dataSet, desc, fieldNo);
    case TFieldType::ftWideString:
      return std::make_unique<TWideStringField>(dataSet, desc, fieldNo);
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftWord:
    case TFieldType::ftLongWord:
      return std::make_unique<TIntegerField>(dataSet, desc, fieldNo);
    case TFieldType::ftBoolean:
      return std::make_unique<TBooleanField>(dataSet, desc, fieldNo);
    case TFieldType::ftFloat:
      return std::make_unique<TFloatField>(dataSet, desc, fieldNo);
    case TFieldType::ftCurrency:
      return std::make_unique<TCurrencyField>(dataSet, desc, fieldNo);
    case TFieldType::ftBCD:
      return std::make_unique<TBCDField>(dataSet, desc, fieldNo);
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
      return std::make_unique<TDateTimeField>(dataSet, desc, fieldNo, type);
    default:
      // Memo, blob, nested dataset and unknown types all end here, so the result is never null.
      return std::make_unique<TBlobField>(dataSet, desc, fieldNo, type);
  }
}

// If two names differ only in case, the first in display order wins, so moving fields can change
// the answer.
TField* TFields::FindField(std::string_view name) const {
  for (const auto& field : Fields_)
    if (SameText(field->FieldName(), name)) return field.get();
  return nullptr;
}

int TFields::IndexOf(const TField* field) const {
  for (size_t i = 0; i < Fields_.size(); ++i)
    if (Fields_[i].get() == field) return static_cast<int>(i);
  return -1;
}

void TFields::Clear() { Fields_.clear(); }

void TFields::Move(int from, int to) {
  // Taking the pointer out first keeps the field alive while its emptied slot is erased. The
  // target counts after that removal: in A B C D, Move(0, 2) leaves B C D, then gives B C A D.
  auto field = std::move(Fields_[from]);
  Fields_.erase(Fields_.begin() + from);
  Fields_.insert(Fields_.begin() + to, std::move(field));
}
