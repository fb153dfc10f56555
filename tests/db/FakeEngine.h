// An in-memory record engine for the db tests. Its packets are text:
//   line 1  FAKE
//   line 2  field specs separated by ",": NAME:KIND[:SIZE][:hidden][:readonly]
//           KIND  s string, i integer, d date (day number), t time (ms),
//                 D date-time (ms from day 1),
//                 c currency, f float, m memo
//   rows    values separated by "|"; "~" is null
// Anything else is rejected with the engine's own text "Not a data packet".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/RecordEngine.h"
#include "rtl/FormatSettings.h"

class FakeTable : public engine::ITable {
 public:
  FakeTable(std::vector<engine::FieldDesc> fields, std::vector<std::vector<std::string>> cells,
            std::vector<engine::IndexDesc> indexes = {});

  const std::vector<engine::FieldDesc>& Fields() const override { return Fields_; }
  const std::vector<engine::IndexDesc>& Indexes() const override { return Indexes_; }

  void SetDefaultOrder() override;
  void SetFieldOrder(const std::vector<int>& fields) override;
  bool HasIndex(std::string_view name) const override;
  void SelectIndex(std::string_view name, const std::vector<int>& fields,
                   const std::vector<int>& descFields) override;

  int RecordCount() const override { return static_cast<int>(Order_.size()); }
  int RecNo() const override { return Current_; }
  void First() override;
  void Last() override;
  int MoveBy(int n) override;
  void SetRecNo(int recNo) override;
  RowId RowAt(int recNo) const override { return Order_.at(recNo - 1); }
  engine::Value GetValue(RowId row, int field) const override;
  bool Locate(int field, std::string_view key, uint8_t options,
              const TFormatSettings& fs) override;
  // Keeps, plainly, the rows whose shown text begins with each text.
  void SetConditions(const std::vector<engine::Condition>& conditions, const TFormatSettings& fs) override;
  int AllRecordCount() const override { return static_cast<int>(Cells_.size()); }

  // How often each named index was built.
  std::map<std::string, int> Builds;

 private:
  std::vector<RowId> Sorted(const std::vector<int>& fields, const std::vector<int>& desc) const;
  void UseOrder(std::vector<RowId> order);
  int Compare(RowId a, RowId b, int field) const;

  std::vector<engine::FieldDesc> Fields_;
  std::vector<engine::IndexDesc> Indexes_;
  std::vector<std::vector<std::string>> Cells_;  // by row, then field
  std::map<std::string, std::vector<RowId>> Built_;  // upper-cased names
  std::vector<RowId> Order_;      // the kept rows of Full_
  std::vector<RowId> Full_;       // the order in force over every row
  std::vector<engine::Condition> Conditions_;
  TFormatSettings ConditionSettings_;
  int Current_ = 0;
};

class FakeEngine : public engine::IRecordEngine {
 public:
  std::unique_ptr<engine::ITable> OpenPacket(const void* data, size_t size) override;
  // Refuses what OpenPacket would from the first line alone.
  void CheckPacketStart(const void* data, size_t size) override;

  int Looked = 0;  // first bytes looked at
  int Opened = 0;
  // The last table opened; owned by its dataset.
  FakeTable* LastTable = nullptr;
};
