// A loaded table: the packet's fields and records, its orders and one cursor.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "engine/PacketContents.h"
#include "engine/PacketPages.h"
#include "engine/RecordEngine.h"
#include "engine/RowOrder.h"

namespace engine {

class Table final : public ITable {
 public:
  explicit Table(PacketContents contents);

  const PacketContents& Contents() const { return Contents_; }

  const std::vector<FieldDesc>& Fields() const override { return Contents_.Fields; }
  const std::vector<IndexDesc>& Indexes() const override { return Contents_.Indexes; }

  void SetDefaultOrder() override;
  void SetFieldOrder(const std::vector<int>& fields) override;
  bool HasIndex(std::string_view name) const override;
  void SelectIndex(std::string_view name, const std::vector<int>& fields,
                   const std::vector<int>& descFields) override;

  int RecordCount() const override { return Kept_ ? int(Kept_->Rows.size()) : AllRecordCount(); }
  int AllRecordCount() const override { return int(Contents_.Store.RowCount()); }
  int RecNo() const override { return RecordCount() ? int(Position_) + 1 : 0; }
  void First() override { Position_ = 0; }
  void Last() override;
  int MoveBy(int n) override;
  void SetRecNo(int recNo) override;

  RowId RowAt(int recNo) const override;
  Value GetValue(RowId row, int field) const override;

  bool Locate(int field, std::string_view key, uint8_t options, const TFormatSettings& fs) override;
  void SetConditions(const std::vector<Condition>& conditions, const TFormatSettings& fs) override;

 private:
  // Declared first, so gone last: a table that goes while another lives
  // (the one it was read again into) gives the memory it freed back to the
  // system, so that re-reads after re-reads take no more than the first
  // read. A table alone keeps it for the next one read.
  struct LiveTables {
    LiveTables();
    ~LiveTables();
    LiveTables(const LiveTables&) = delete;
    LiveTables& operator=(const LiveTables&) = delete;
  };
  LiveTables Live_;

  // Makes `order` (nullptr: the default order) the order in force, keeping
  // the current record current.
  void Switch(const Order* order);
  const Order* FindIndex(std::string_view name) const;
  static std::vector<OrderKey> KeysOf(const std::vector<int>& fields, const std::vector<int>& descFields);
  // The order the cursor runs over: the kept records, or the order in force.
  const Order* View() const { return Kept_ ? &*Kept_ : Current_; }
  // While records are kept: orders them by `keys` in place of the order in
  // force, which is built once every record comes back.
  void OrderKept(std::vector<OrderKey> keys, const AnsiString& indexName);
  void KeepAll();
  // The order in force as it is to be once every record comes back, built
  // if it is not.
  const Order* BuiltOrderInForce();

  PacketContents Contents_;
  std::optional<Order> FieldOrder_;           // the last ascending field-list order
  std::vector<int> FieldOrderFields_;         // its fields; empty while it is being built
  SortBuffers Buffers_;                       // kept from one sort to the next
  LargeArray<uint64_t> Marks_;                // Locate's matches in a permutation order
  std::map<AnsiString, Order> Indexes_;       // built named indexes, by upper-case name
  const Order* Current_ = nullptr;            // the order in force; nullptr is the default order
  uint32_t Position_ = 0;                     // the current record's position in View()
  // While conditions are set: the kept rows in the order in force, which
  // ForceKeys_ and ForceIndex_ (a named index, by upper-case name) then
  // describe while Current_ waits to be built.
  std::optional<Order> Kept_;
  std::vector<OrderKey> ForceKeys_;
  AnsiString ForceIndex_;
  std::map<AnsiString, std::vector<OrderKey>> IndexKeys_;  // each named index's keys, by upper-case name
};

// Reads a binary or XML packet, telling them apart by the first bytes.
// `pages` follows the reading through a packet that is a mapping of its file.
PacketContents ReadPacket(const void* data, size_t size, PacketPages* pages = nullptr);

}  // namespace engine
