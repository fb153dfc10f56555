// TDataSet: opening and closing, navigation, the window of records and the
// data events.
#include "db/DataSet.h"

#include <algorithm>
#include <cassert>

#include "classes/TypeInfo.h"
#include "db/DataLink.h"
#include "db/DataSource.h"
#include "db/FieldDataLink.h"
#include "rtl/Consts.h"
#include "rtl/Texts.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"

namespace {

const TRegisterClass<TDataSet, TComponent> DataSetClass("TDataSet", [](TClassBuilder<TDataSet>& c) {
  c.Boolean("Active", &TDataSet::Active, &TDataSet::SetActive, false);
});

}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
  // A dataset class closes itself in its own destructor, while its table
  // still exists; here only the data sources are let go.
  while (!DataSources_.empty()) {
    try {
      DataSources_.back()->SetDataSet(nullptr);
    } catch (...) {
      // Nothing can take an error out of a destructor; the data source is
      // detached by then.
    }
  }
}

void TDataSet::SetActive(bool active) {
  if (HasState(csLoading)) {
    StreamedActive_ = active;
    return;
  }
  if (active == Active()) return;
  if (!active) {
    // The links hear of the closing while the fields still exist; the
    // cursor closes even when a link fails, and then the data sources the
    // error kept from hearing let go of the fields all the same.
    try {
      SetState(TDataSetState::dsInactive);
    } catch (...) {
      for (TDataSource* source : DataSources_) source->ReleaseClosedDataSet();
      FinishClose();
      throw;
    }
    FinishClose();
    return;
  }
  try {
    Table_ = InternalOpen();
    FieldDefs_.Assign(Table_->Fields());
    for (int i = 0; i < FieldDefs_.Count(); ++i)
      Fields_.Add(CreateField(this, FieldDefs_[i].Desc(), FieldDefs_[i].FieldNo()));
    InternalPrepare();
    Table_->First();
    FillWindow(0);
    Bof_ = true;
    Eof_ = Table_->RecordCount() == 0;
    PositionsChanged();
  } catch (...) {
    FinishClose();
    throw;
  }
  // A link that fails while taking the opened dataset leaves it open.
  SetState(TDataSetState::dsBrowse);
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (StreamedActive_) SetActive(true);
}

void TDataSet::FinishClose() {
  PositionsChanged();
  Window_.clear();
  WindowTop_ = CurrentRow_ = ReadRow_ = 0;
  Bof_ = Eof_ = true;
  Fields_.Clear();
  Table_ = nullptr;
  State_ = TDataSetState::dsInactive;
  InternalClose();
}

void TDataSet::SetState(TDataSetState state) {
  if (State_ == state) return;
  State_ = state;
  DataEvent(TDataEvent::deUpdateState);
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
  // By index: a handler may detach a data source while the notice runs.
  for (size_t i = 0; i < DataSources_.size(); ++i) DataSources_[i]->DataEvent(event, info);
}

void TDataSet::DatabaseError(const AnsiString& message) const {
  throw EDatabaseError(PrefixWithName(Name(), message));
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(rtlconsts::SDataSetClosed);
}

TField* TDataSet::FieldByName(std::string_view name) const {
  TField* field = FindField(name);
  if (!field) DatabaseError(Format(rtlconsts::SFieldNotFound, {name}));
  return field;
}

bool TDataSet::IsEmpty() const {
  CheckActive();
  return Table_->RecordCount() == 0;
}

int TDataSet::RecordCount() const {
  CheckActive();
  return Table_->RecordCount();
}

int TDataSet::RecNo() const {
  CheckActive();
  return Table_->RecNo();
}

void TDataSet::First() {
  CheckActive();
  Table_->First();
  FillWindow(0);
  Bof_ = true;
  Eof_ = Table_->RecordCount() == 0;
  DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Last() {
  CheckActive();
  Table_->Last();
  FillWindow(BufferCount_ - 1);
  Eof_ = true;
  Bof_ = Table_->RecordCount() == 0;
  DataEvent(TDataEvent::deDataSetChange);
}

int TDataSet::MoveBy(int distance) {
  CheckActive();
  if (distance == 0 || Window_.empty()) return 0;
  int moved = Table_->MoveBy(distance);
  if (distance > 0) {
    Bof_ = false;
    Eof_ = moved < distance;
  } else {
    Eof_ = false;
    Bof_ = moved > distance;
  }
  if (moved == 0) return 0;
  // The window moves only as far as it must to hold the current record:
  // the record becomes its bottom row going forward, its top row going back.
  int recNo = Table_->RecNo();
  int count = WindowRecordCount();
  int shift = 0;
  if (recNo >= WindowTop_ + count) shift = recNo - (WindowTop_ + count - 1);
  else if (recNo < WindowTop_) shift = recNo - WindowTop_;
  if (shift != 0) ReadWindow(WindowTop_ + shift, count);
  CurrentRow_ = ReadRow_ = recNo - WindowTop_;
  DataEvent(TDataEvent::deDataSetScroll, shift);
  return moved;
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  if (Window_.empty() || recNo == Table_->RecNo()) return;
  Table_->SetRecNo(recNo);
  Bof_ = Eof_ = false;
  Resync(true);
}

AnsiString TDataSet::FieldSortText(TFieldSort sort) {
  switch (sort) {
    case TFieldSort::Ascending: return ProgramText(TText::SortedAscending);
    case TFieldSort::Descending: return ProgramText(TText::SortedDescending);
    case TFieldSort::None: break;
  }
  return {};
}

bool TDataSet::Locate(const AnsiString& keyFields, const AnsiString& keyValue,
                      TLocateOptions options) {
  CheckActive();
  TField* field = FieldByName(keyFields);
  if (field->FieldNo() <= 0) DatabaseError(rtlconsts::SFieldIndexError);
  switch (field->DataType()) {
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
    case TFieldType::ftDataSet:
    case TFieldType::ftUnknown:
      throw EDatabaseError(Format(rtlconsts::SFieldUnsupportedType, {field->FieldName()}));
    default:
      break;
  }
  if (!Table_->Locate(field->FieldNo() - 1, keyValue, options.ToBits(), FormatSettings()))
    return false;
  Bof_ = Eof_ = false;
  Resync(true);
  return true;
}

void TDataSet::ReplaceTable(engine::ITable* table, bool sameFields) {
  TFields old;
  Table_ = table;
  if (!sameFields) {
    FieldDefs_.Assign(Table_->Fields());
    Fields_.Swap(old);
    for (int i = 0; i < FieldDefs_.Count(); ++i) {
      Fields_.Add(CreateField(this, FieldDefs_[i].Desc(), FieldDefs_[i].FieldNo()));
      if (TField* before = old.FindField(FieldDefs_[i].Name())) Fields_[i]->TakeDisplayProperties(*before);
    }
  }
  FillWindow(CurrentRow_);
  Bof_ = Eof_ = Table_->RecordCount() == 0;
  PositionsChanged();
  // Links still holding the old fields let go of them as they hear of this.
  DataEvent(sameFields ? TDataEvent::deDataSetChange : TDataEvent::deLayoutChange);
}

bool TDataSet::LinksCanTake(const TFieldDefs& defs) const {
  for (TDataSource* source : DataSources_) {
    if (source->State() == TDataSetState::dsInactive) continue;
    for (TDataLink* link : source->Links_) {
      if (!link->Active()) return false;
      auto* fieldLink = dynamic_cast<const TFieldDataLink*>(link);
      if (fieldLink && !fieldLink->FindsFieldIn(defs)) return false;
    }
  }
  return true;
}

void TDataSet::Resync(bool centre) {
  FillWindow(centre ? (BufferCount_ - 1) / 2 : CurrentRow_);
  DataEvent(TDataEvent::deDataSetChange);
}

// The window holds min(BufferCount_, RecordCount) consecutive records with the
// current one at `wantedRow`, or as near to it as the records before and after
// it allow.
void TDataSet::FillWindow(int wantedRow) {
  int total = Table_->RecordCount();
  int recNo = Table_->RecNo();
  if (total == 0 || recNo <= 0) {
    Window_.clear();
    WindowTop_ = CurrentRow_ = ReadRow_ = 0;
    UpdateLinkRanges();
    return;
  }
  wantedRow = std::clamp(wantedRow, 0, BufferCount_ - 1);
  int before = std::min(wantedRow, recNo - 1);
  int after = std::min(BufferCount_ - 1 - before, total - recNo);
  before = std::min(recNo - 1, BufferCount_ - 1 - after);
  ReadWindow(recNo - before, before + 1 + after);
  CurrentRow_ = ReadRow_ = before;
  UpdateLinkRanges();
}

void TDataSet::ReadWindow(int top, int count) {
  WindowTop_ = top;
  Window_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) Window_[i] = Table_->RowAt(top + i);
}

engine::Value TDataSet::FieldValue(int fieldNo) const {
  if (!Table_ || Window_.empty()) return {};
  if (ReadRecNo_ > 0) {
    // Outside the records a reader may ask for, nothing is read.
    if (ReadRecNo_ > Table_->RecordCount()) return {};
    return Table_->GetValue(Table_->RowAt(ReadRecNo_), fieldNo - 1);
  }
  return Table_->GetValue(Window_[ReadRow_], fieldNo - 1);
}

void TDataSet::UpdateBufferCount() {
  int wanted = 1;
  for (TDataSource* source : DataSources_)
    for (TDataLink* link : source->Links_) wanted = std::max(wanted, link->BufferCount());
  if (wanted == BufferCount_) return;
  BufferCount_ = wanted;
  // A resized window keeps its top where the records allow; the links that
  // asked for it redraw themselves, so no notice goes out.
  if (Active()) FillWindow(CurrentRow_);
}

void TDataSet::UpdateLinkRanges() {
  // The current record and the row fields read lie inside the window.
  assert(Window_.empty() || (CurrentRow_ >= 0 && CurrentRow_ < WindowRecordCount()));
  assert(Window_.empty() || (ReadRow_ >= 0 && ReadRow_ < WindowRecordCount()));
  for (TDataSource* source : DataSources_)
    for (TDataLink* link : source->Links_)
      if (link->Active()) link->UpdateRange(0);
}

void TDataSet::AddDataSource(TDataSource* dataSource) {
  DataSources_.push_back(dataSource);
  dataSource->DataSet_ = this;
  UpdateBufferCount();
  dataSource->UpdateState();
}

void TDataSet::RemoveDataSource(TDataSource* dataSource) {
  dataSource->DataSet_ = nullptr;
  DataSources_.erase(std::remove(DataSources_.begin(), DataSources_.end(), dataSource),
                     DataSources_.end());
  dataSource->UpdateState();
  UpdateBufferCount();
}
