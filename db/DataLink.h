// TDataLink: a control's view of a dataset through a data source. It maps the
// data events to hooks, each falling back to a coarser one (layout change and
// scroll to data-set change, data-set change to record change), and keeps its
// own window of BufferCount records inside the dataset's.
#pragma once

#include <cstdint>

#include "classes/Component.h"
#include "db/DBTypes.h"

class TDataSet;
class TDataSource;
class TField;

class TDataLink : public TPersistent {
 public:
  TDataLink() = default;
  // Detaches from the data source without any notice.
  ~TDataLink() override;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;
  const char* ClassName() const override { return "TDataLink"; }

  TDataSource* DataSource() const { return DataSource_; }
  void SetDataSource(TDataSource* dataSource);
  // The data source's dataset; none without a data source.
  TDataSet* DataSet() const;

  // A data source whose dataset is open.
  bool Active() const { return Active_; }

  // The records this link shows at once; the dataset keeps a window as large
  // as its largest link's.
  int BufferCount() const { return BufferCount_; }
  void SetBufferCount(int count);
  // Records in this link's window (at most BufferCount; 0 while inactive).
  int RecordCount() const;
  // Row of the current record in this link's window. Writing it points the
  // dataset's fields at another row of the window, to read that record; the
  // writer puts it back (TActiveRecordScope does).
  int ActiveRecord() const;
  void SetActiveRecord(int row);
  // The number, in the order in force, of the record in this link's first
  // row; 0 while the window is empty.
  int FirstRecNo() const;

  bool ReadOnly() const { return ReadOnly_; }
  void SetReadOnly(bool readOnly);

  int MoveBy(int distance);

 protected:
  virtual void ActiveChanged() {}
  virtual void LayoutChanged();
  virtual void DataSetChanged();
  // `distance`: how far this link's window moved through the data, positive
  // forward; 0 when only the current record moved inside it.
  virtual void DataSetScrolled(int distance);
  // `field`: the field whose value changed, or none for the whole record.
  virtual void RecordChanged(TField* field) {}

 private:
  friend class TDataSource;
  friend class TDataSet;

  void DataEvent(TDataEvent event, intptr_t info);
  void UpdateState();
  // Keeps this link's window inside the dataset's and around its current
  // record; returns how far the window moved through the data.
  int UpdateRange(int datasetShift);

  TDataSource* DataSource_ = nullptr;
  bool Active_ = false;
  bool ReadOnly_ = false;
  int BufferCount_ = 1;
  int FirstRecord_ = 0;  // this link's first row within the dataset's window
};

// Points the dataset's fields at one row of a link's window while it lives
// and back at the row they read before when it ends, also when reading a
// value throws.
class TActiveRecordScope {
 public:
  TActiveRecordScope(TDataLink& link, int row) : Link_(link), Saved_(link.ActiveRecord()) {
    link.SetActiveRecord(row);
  }
  ~TActiveRecordScope() { Link_.SetActiveRecord(Saved_); }
  TActiveRecordScope(const TActiveRecordScope&) = delete;
  TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;

 private:
  TDataLink& Link_;
  int Saved_;
};
