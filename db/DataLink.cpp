// TDataLink: the data events as hooks, and the link's window of records.
#include "db/DataLink.h"

#include <algorithm>
#include <cassert>

#include "db/DataSet.h"
#include "db/DataSource.h"

TDataLink::~TDataLink() {
  // Going away is not a change the link's owner should hear of.
  Active_ = false;
  if (DataSource_) DataSource_->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* dataSource) {
  if (DataSource_ == dataSource) return;
  if (DataSource_) DataSource_->RemoveDataLink(this);
  if (dataSource) dataSource->AddDataLink(this);
}

TDataSet* TDataLink::DataSet() const { return DataSource_ ? DataSource_->DataSet() : nullptr; }

void TDataLink::SetBufferCount(int count) {
  count = std::max(count, 1);
  if (BufferCount_ == count) return;
  BufferCount_ = count;
  // The dataset goes first because UpdateRange fits this link's rows into the dataset's window.
  // That window is refilled only if the largest buffer count changed, so an active link still
  // settles its own range below.
  if (TDataSet* dataSet = DataSet()) dataSet->UpdateBufferCount();
  if (Active_) UpdateRange(0);
}

int TDataLink::RecordCount() const {
  if (!Active_) return 0;
  // The count falls short of BufferCount_ when the dataset holds fewer rows: 3 records with a
  // buffer of 5 give 3.
  return std::min(DataSet()->WindowRecordCount() - FirstRecord_, BufferCount_);
}

int TDataLink::ActiveRecord() const {
  // This follows ReadRow_, not CurrentRow_, so inside a TActiveRecordScope it gives the row being
  // read.
  return Active_ ? DataSet()->ReadRow_ - FirstRecord_ : 0;
}

int TDataLink::FirstRecNo() const {
  if (!Active_ || DataSet()->Window_.empty()) return 0;
  // WindowTop_ counts from 1 and FirstRecord_ from 0, so 21 and 3 give record 24.
  return DataSet()->WindowTop_ + FirstRecord_;
}

void TDataLink::SetActiveRecord(int row) {
  if (!Active_) return;
  TDataSet* dataSet = DataSet();
  int count = dataSet->WindowRecordCount();
  if (count == 0) return;
  // A link reads only inside its own window, which lies inside the dataset's.
  assert(FirstRecord_ >= 0 && FirstRecord_ < count);
  assert(row >= 0 && row < std::max(1, RecordCount()));
  // Only the read row moves; the cursor stays and no event goes out. The clamp keeps the index
  // inside the window where asserts are compiled out.
  dataSet->ReadRow_ = std::clamp(FirstRecord_ + row, 0, count - 1);
}

void TDataLink::SetReadOnly(bool readOnly) { ReadOnly_ = readOnly; }

int TDataLink::MoveBy(int distance) { return Active_ ? DataSet()->MoveBy(distance) : 0; }

void TDataLink::LayoutChanged() { DataSetChanged(); }
void TDataLink::DataSetChanged() { RecordChanged(nullptr); }
void TDataLink::DataSetScrolled(int) { DataSetChanged(); }

void TDataLink::UpdateState() {
  bool active = DataSource_ && DataSource_->State() != TDataSetState::dsInactive;
  if (Active_ == active) return;
  Active_ = active;
  FirstRecord_ = 0;
  // The range is settled before ActiveChanged, so the hook already sees a valid window.
  if (active) UpdateRange(0);
  ActiveChanged();
}

// With 10 dataset rows, a buffer of 5, FirstRecord_ 2, a shift of 3 and current row 9, first is
// -1, both bounds are 5, and the result is 3 + 5 - 2 = 6.
int TDataLink::UpdateRange(int datasetShift) {
  TDataSet* dataSet = DataSet();
  int old = FirstRecord_;
  // The records this link showed stay where they are in the data as long as
  // its window still holds the current record.
  int first = FirstRecord_ - datasetShift;
  int current = dataSet->CurrentRow_;
  int count = dataSet->WindowRecordCount();
  int lowest = std::max(0, current - BufferCount_ + 1);
  int highest = std::min(current, std::max(0, count - BufferCount_));
  // std::clamp needs its low bound not to exceed its high one, hence the inner max.
  FirstRecord_ = std::clamp(first, lowest, std::max(lowest, highest));
  return datasetShift + FirstRecord_ - old;
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
  // Handled before the Active_ test, since an inactive link becomes active through this event.
  if (event == TDataEvent::deUpdateState) {
    UpdateState();
    return;
  }
  if (!Active_) return;
  switch (event) {
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
      RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case TDataEvent::deDataSetChange:
      UpdateRange(0);
      DataSetChanged();
      break;
    case TDataEvent::deDataSetScroll:
      // A small link can scroll although the dataset's window did not, so the hook gets the link's
      // own distance.
      DataSetScrolled(UpdateRange(static_cast<int>(info)));
      break;
    case TDataEvent::deLayoutChange:
      UpdateRange(0);
      LayoutChanged();
      break;
    case TDataEvent::deUpdateState:
      break;
  }
}
