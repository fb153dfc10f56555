// TDataSet: a record table seen through a cursor. It keeps the fields, the
// current record and a window of consecutive records shared by its links,
// and sends every change as a data event through its data sources.
#pragma once

#include <cstdint>
#include <vector>

#include "classes/Component.h"
#include "db/DBTypes.h"
#include "db/Field.h"
#include "db/FieldDefs.h"
#include "engine/RecordEngine.h"

class TDataSource;
class TDataLink;

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner);
  ~TDataSet() override;
  const char* ClassName() const override { return "TDataSet"; }

  // Opening reads the first record and puts the dataset into browsing,
  // which every link hears; closing tells the links before the fields go.
  bool Active() const { return State_ != TDataSetState::dsInactive; }
  void SetActive(bool active);
  void Open() { SetActive(true); }
  // Read from a form description, Active waits for Loaded.
  void Loaded() override;
  void Close() { SetActive(false); }
  TDataSetState State() const { return State_; }

  TFieldDefs& FieldDefs() { return FieldDefs_; }
  const TFields& Fields() const { return Fields_; }
  int FieldCount() const { return Fields_.Count(); }
  // Letter case ignored. FieldByName raises "Field '%s' not found" with the
  // dataset's name in front.
  TField* FindField(std::string_view name) const { return Fields_.FindField(name); }
  TField* FieldByName(std::string_view name) const;

  // Navigation; each raises "Cannot perform this operation on a closed
  // dataset" while closed. MoveBy stops at the first and last record and
  // returns how far it went.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int distance);
  bool Bof() const { return Bof_; }
  bool Eof() const { return Eof_; }
  bool IsEmpty() const;
  int RecordCount() const;
  // The current record's number in the order in force, from 1; 0 when empty.
  int RecNo() const;
  // Makes record `recNo` current (clamped) and centres the window on it.
  void SetRecNo(int recNo);

  // Makes current the first record, in the order in force, whose field
  // `keyFields` matches `keyValue`; the window is then centred on it and the
  // links hear a data-set change. Without a match nothing moves.
  bool Locate(const AnsiString& keyFields, const AnsiString& keyValue, TLocateOptions options);

  virtual bool CanModify() const { return true; }
  // How the order in force sorts by `fieldName` when that field alone makes
  // it; a dataset without orders of its own is not sorted.
  virtual TFieldSort FieldSort(const AnsiString& fieldName) const { return TFieldSort::None; }
  // What a field's sort is called where the user hears it (screen readers):
  // "sorted ascending", "sorted descending", or nothing.
  static AnsiString FieldSortText(TFieldSort sort);

  // Changes whenever the records may have taken other positions (another
  // order, another table, an open or a close), not when the cursor moves:
  // a link that shows positions tells a data-set change of each kind apart.
  uint64_t PositionsVersion() const { return PositionsVersion_; }

  // The one path by which notices leave the dataset (info: see TDataEvent).
  void DataEvent(TDataEvent event, intptr_t info = 0);

 protected:
  // What a dataset class supplies: the table the cursor runs over, opened
  // (throwing when it cannot be), and its release when the dataset closes.
  virtual engine::ITable* InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Runs once the fields exist, before the first record is read.
  virtual void InternalPrepare() {}

  engine::ITable* Table() const { return Table_; }
  void CheckActive() const;
  // The records are in another order from now on.
  void PositionsChanged() { ++PositionsVersion_; }
  // Re-reads the window around the current record, centred or keeping its
  // row, and tells the links the data set changed.
  void Resync(bool centre);
  // Puts `table` in the place of the table in use, its cursor on the record
  // to be current, which takes the row the current record had in the window
  // as far as the records allow. With `sameFields` the fields stay and the
  // links hear a data-set change; otherwise fields are made anew, those
  // whose name was there before keeping their label, width and visibility,
  // and the links hear a layout change. The old fields live until then.
  void ReplaceTable(engine::ITable* table, bool sameFields);
  // Whether every link of an open data source heard that the dataset
  // opened and every field link finds its field among `defs`: what
  // ReplaceTable needs of the links.
  bool LinksCanTake(const TFieldDefs& defs) const;
  // An EDatabaseError whose message has the dataset's name in front.
  [[noreturn]] void DatabaseError(const AnsiString& message) const;

 private:
  friend class TDataSource;
  friend class TDataLink;
  friend class TField;
  friend class TRecordReadScope;

  void SetState(TDataSetState state);
  void FinishClose();

  // The window of records: BufferCount_ rows wanted (the largest link's
  // buffer count), Window_ the records held, WindowTop_ the number of the
  // first, CurrentRow_ the current record's row, ReadRow_ the row fields
  // read from (a link may point it at another row while it draws).
  void UpdateBufferCount();
  void FillWindow(int wantedRow);
  void ReadWindow(int top, int count);
  void UpdateLinkRanges();
  int WindowRecordCount() const { return static_cast<int>(Window_.size()); }
  engine::Value FieldValue(int fieldNo) const;

  void AddDataSource(TDataSource* dataSource);
  void RemoveDataSource(TDataSource* dataSource);

  TDataSetState State_ = TDataSetState::dsInactive;
  engine::ITable* Table_ = nullptr;
  TFieldDefs FieldDefs_;
  TFields Fields_;
  std::vector<TDataSource*> DataSources_;
  int BufferCount_ = 1;
  std::vector<engine::ITable::RowId> Window_;
  int WindowTop_ = 0;
  int CurrentRow_ = 0;
  int ReadRow_ = 0;
  // While a TRecordReadScope lives: the record, by number, that fields read
  // from instead of the window's ReadRow_; 0 otherwise.
  int ReadRecNo_ = 0;
  bool Bof_ = true;
  bool Eof_ = true;
  bool StreamedActive_ = false;
  uint64_t PositionsVersion_ = 0;
};

// Points the dataset's fields at any record, by its number in the order in
// force, while it lives: its values are read straight from the table, the
// cursor, the window and the links stay as they are, and no data event goes
// out. Back to the window's row at the end, also when reading throws.
class TRecordReadScope {
 public:
  TRecordReadScope(TDataSet& dataSet, int recNo) : DataSet_(dataSet), Saved_(dataSet.ReadRecNo_) {
    dataSet.ReadRecNo_ = recNo;
  }
  ~TRecordReadScope() { DataSet_.ReadRecNo_ = Saved_; }
  TRecordReadScope(const TRecordReadScope&) = delete;
  TRecordReadScope& operator=(const TRecordReadScope&) = delete;

 private:
  TDataSet& DataSet_;
  int Saved_;
};
