// TDataSource: links in, data events out, the most recently linked first.
#include "db/DataSource.h"

#include <algorithm>

#include "classes/TypeInfo.h"
#include "db/DataLink.h"
#include "db/DataSet.h"

namespace {

const TRegisterClass<TDataSource, TComponent> DataSourceClass(
    "TDataSource", [](TClassBuilder<TDataSource>& c) {
      c.Component("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
      c.Boolean("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled, true);
      c.Event("OnDataChange", &TDataSource::OnDataChange, &TDataSource::SetOnDataChange);
      c.Event("OnStateChange", &TDataSource::OnStateChange, &TDataSource::SetOnStateChange);
    });

}  // namespace

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  OnStateChange_ = {};
  OnDataChange_ = {};
  try {
    SetDataSet(nullptr);
  } catch (...) {
    // A link's error cannot leave a destructor; the dataset is let go anyway.
  }
  while (!Links_.empty()) RemoveDataLink(Links_.back());
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (DataSet_ == dataSet) return;
  if (DataSet_) DataSet_->RemoveDataSource(this);
  if (dataSet) dataSet->AddDataSource(this);
}

void TDataSource::SetEnabled(bool enabled) {
  if (Enabled_ == enabled) return;
  Enabled_ = enabled;
  UpdateState();
}

void TDataSource::UpdateState() {
  TDataSetState state =
      Enabled_ && DataSet_ ? DataSet_->State() : TDataSetState::dsInactive;
  if (State_ == state) return;
  TDataSetState prior = State_;
  State_ = state;
  try {
    NotifyDataLinks(TDataEvent::deUpdateState, 0);
  } catch (...) {
    // The links an error kept from hearing that the dataset is gone still
    // let go of it, so that none holds on to its fields; the first error is
    // the one that goes on.
    if (state == TDataSetState::dsInactive) DeactivateLinks();
    throw;
  }
  if (HasState(csDestroying)) return;
  OnStateChange_(this);
  if (prior == TDataSetState::dsInactive) OnDataChange_(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info) {
  if (event == TDataEvent::deUpdateState) {
    UpdateState();
    return;
  }
  if (State_ == TDataSetState::dsInactive) return;
  NotifyDataLinks(event, info);
  if (event == TDataEvent::deFieldChange)
    OnDataChange_(this, reinterpret_cast<TField*>(info));
  else
    OnDataChange_(this, nullptr);
}

void TDataSource::NotifyDataLinks(TDataEvent event, intptr_t info) {
  // By index, from the last: a link may detach itself (or another) while it
  // is told.
  for (size_t i = Links_.size(); i-- > 0;)
    if (i < Links_.size()) Links_[i]->DataEvent(event, info);
}

void TDataSource::DeactivateLinks() noexcept {
  for (size_t i = Links_.size(); i-- > 0;) {
    if (i >= Links_.size()) continue;
    try {
      Links_[i]->UpdateState();
    } catch (...) {
    }
  }
}

void TDataSource::ReleaseClosedDataSet() noexcept {
  if (State_ == TDataSetState::dsInactive) return;
  State_ = TDataSetState::dsInactive;
  DeactivateLinks();
}

void TDataSource::AddDataLink(TDataLink* link) {
  Links_.push_back(link);
  link->DataSource_ = this;
  if (DataSet_) DataSet_->UpdateBufferCount();
  link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* link) {
  link->DataSource_ = nullptr;
  Links_.erase(std::remove(Links_.begin(), Links_.end(), link), Links_.end());
  link->UpdateState();
  if (DataSet_) DataSet_->UpdateBufferCount();
}
