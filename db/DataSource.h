// TDataSource: connects data links to a dataset and hands each of the
// dataset's data events to its links, the most recently linked first.
#pragma once

#include <vector>

#include "classes/Component.h"
#include "classes/Events.h"
#include "db/DBTypes.h"

class TDataSet;
class TDataLink;
class TField;

using TDataChangeEvent = TEvent<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* owner);
  // Tells its links that the dataset is gone, then detaches them.
  ~TDataSource() override;
  const char* ClassName() const override { return "TDataSource"; }

  TDataSet* DataSet() const { return DataSet_; }
  void SetDataSet(TDataSet* dataSet);
  bool Enabled() const { return Enabled_; }
  void SetEnabled(bool enabled);
  // The dataset's state while enabled and linked; inactive otherwise.
  TDataSetState State() const { return State_; }

  int LinkCount() const { return static_cast<int>(Links_.size()); }

  const TNotifyEvent& OnStateChange() const { return OnStateChange_; }
  void SetOnStateChange(TNotifyEvent handler) { OnStateChange_ = std::move(handler); }
  const TDataChangeEvent& OnDataChange() const { return OnDataChange_; }
  void SetOnDataChange(TDataChangeEvent handler) { OnDataChange_ = std::move(handler); }

 private:
  friend class TDataSet;
  friend class TDataLink;

  void DataEvent(TDataEvent event, intptr_t info);
  // An error raised by a link ends the notice: the links after it never hear.
  void NotifyDataLinks(TDataEvent event, intptr_t info);
  void UpdateState();
  void DeactivateLinks() noexcept;
  // After a closing notice failed somewhere: takes the dataset as closed and
  // lets every link go, so that none keeps fields about to be freed.
  void ReleaseClosedDataSet() noexcept;
  void AddDataLink(TDataLink* link);
  void RemoveDataLink(TDataLink* link);

  TDataSet* DataSet_ = nullptr;
  bool Enabled_ = true;
  TDataSetState State_ = TDataSetState::dsInactive;
  std::vector<TDataLink*> Links_;  // in the order they were linked
  TNotifyEvent OnStateChange_;
  TDataChangeEvent OnDataChange_;
};
