// TClientDataSet: the in-memory dataset. It loads a whole data packet from a
// file into the record engine and orders its records by a field list or a
// named index definition. It never writes a file.
#pragma once

#include <functional>
#include <memory>

#include "db/Aggregates.h"
#include "db/DataSet.h"
#include "db/IndexDefs.h"
#include "db/PacketFile.h"
#include "db/Params.h"

class TClientDataSet : public TDataSet {
 public:
  explicit TClientDataSet(TComponent* owner);
  ~TClientDataSet() override;
  const char* ClassName() const override { return "TClientDataSet"; }

  // Closes, reads the file whole under an exclusive lock, opens the table
  // on its packet and closes the file again, also when an error goes on.
  void LoadFromFile(const AnsiString& fileName);
  // Told, during a re-read, before any link hears of it, what fields the
  // new records bring: first while the old records are still in use, when
  // the fields differ (the place to bind a control elsewhere whose field is
  // gone); then, with `reopening`, when the links cannot take the new
  // records as they stand and the table is about to be closed and opened
  // on them as a start opens it.
  using TFieldsChangeEvent = std::function<void(const TFieldDefs& fields, bool reopening)>;
  // Reads the file again in the same way, into a table beside the one in
  // use, which stays until the new one has opened and taken the order in
  // force (the default order when a field of that order is gone). The
  // current record stays: the first record, in that order, equal to it in
  // every field both tables have; else the one at its position, or the
  // last. On an error the table in use stays as it was. While closed it
  // loads the file.
  void ReloadFromFile(const AnsiString& fileName, const TFieldsChangeEvent& fieldsChanging = {});

  // One order setting seen through two properties: writing one makes the
  // other read empty, both empty is the default order. Writing the kind and
  // text already in force does nothing; while closed the value is only
  // recorded. A failed re-order leaves the default order.
  const AnsiString& IndexFieldNames() const;
  void SetIndexFieldNames(const AnsiString& fieldNames);
  const AnsiString& IndexName() const;
  void SetIndexName(const AnsiString& indexName);
  // The field list sorts ascending, a named index by its definition.
  TFieldSort FieldSort(const AnsiString& fieldName) const override;

  // Conditions on the records: only those whose value of each condition's
  // field, as the grid shows it, begins with its text (letter case ignored)
  // are kept, in the order in force, with the current record kept when it
  // is among them (else the first kept one). One condition per field: a
  // later one on the same field replaces it. They stay through changes of
  // order and re-reads, which apply them to the new records; a field the
  // new records lack takes its condition with it.
  struct TCondition {
    AnsiString FieldName;
    AnsiString Text;
  };
  const std::vector<TCondition>& Conditions() const { return Conditions_; }
  // Raises, as the table's other operations do, for a closed table and a
  // field it lacks, and for a memo, blob or nested table field, which takes
  // no condition.
  void AddCondition(const AnsiString& fieldName, const AnsiString& text);
  void ClearConditions();
  static bool TakesCondition(const TField& field);
  // Every record, kept or not; 0 while closed.
  int AllRecordCount() const;

  TIndexDefs& IndexDefs() { return IndexDefs_; }
  TIndexDefs* IndexDefsCollection() const { return const_cast<TIndexDefs*>(&IndexDefs_); }
  // Kept for form descriptions only: no provider, no summaries.
  TAggregates* Aggregates() const { return const_cast<TAggregates*>(&Aggregates_); }
  TParams* Params() const { return const_cast<TParams*>(&Params_); }

 protected:
  engine::ITable* InternalOpen() override;
  void InternalClose() override;
  void InternalPrepare() override;

 private:
  enum class TOrderKind { Default, FieldList, Named };
  void ReadFile(const AnsiString& fileName, const TFieldsChangeEvent& fieldsChanging);
  std::unique_ptr<engine::ITable> OpenPacket(TFileContent packet) const;
  // Opens the dataset, as at loading, on a table already read.
  void OpenOn(std::unique_ptr<engine::ITable> table);
  void TakeFresh(std::unique_ptr<engine::ITable> fresh, const TFieldsChangeEvent& fieldsChanging);
  void SetOrder(TOrderKind kind, const AnsiString& text);
  void ApplyOrder(engine::ITable& table, const TFieldDefs& defs, TOrderKind kind,
                  const AnsiString& text) const;
  void ApplyConditions(engine::ITable& table, const TFieldDefs& defs,
                       const std::vector<TCondition>& conditions) const;
  // The conditions of those named whose fields are among `defs`.
  std::vector<TCondition> ConditionsFor(const TFieldDefs& defs) const;
  // Whether every field the order in force names is among `defs`.
  bool OrderFieldsIn(const TFieldDefs& defs) const;
  std::vector<int> FieldNumbers(const TFieldDefs& defs, const AnsiString& fieldNames) const;
  void TakeIndexDefs(const engine::ITable& table);
  // The record of `fresh` to make current in place of the current one.
  int FindCurrentRecord(engine::ITable& fresh) const;

  std::unique_ptr<engine::ITable> Fresh_;  // read from the file, until the dataset opens on it
  std::unique_ptr<engine::ITable> Data_;
  TOrderKind OrderKind_ = TOrderKind::Default;
  AnsiString OrderText_;
  std::vector<TCondition> Conditions_;
  TIndexDefs IndexDefs_{this};
  TAggregates Aggregates_{this};
  TParams Params_{this};
};
