// The table behind ITable: orders, cursor, values and Locate.
#include "engine/Table.h"

#include <algorithm>
#include <atomic>

#include "engine/BinaryPacketReader.h"
#include "engine/BinaryRowThreads.h"
#include "engine/CompactColumns.h"
#include "engine/Locator.h"
#include "engine/OutOfMemory.h"
#include "engine/PacketStart.h"
#include "engine/XmlPacketReader.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"
#include "rtl/FreeMemory.h"

namespace engine {

namespace {

std::atomic<int> LiveTableCount{0};

}  // namespace

Table::LiveTables::LiveTables() { ++LiveTableCount; }

Table::LiveTables::~LiveTables() {
  if (--LiveTableCount > 0) GiveBackFreedMemory();
}

Table::Table(PacketContents contents) : Contents_(std::move(contents)) {
  CompactColumns(Contents_.Store, RowThreads::Machine().Threads);
  Contents_.Store.ShrinkToFit();
}

void Table::Switch(const Order* order) {
  if (RecordCount() > 0) {
    RowId row = RowAt(RecNo());
    Position_ = order ? order->PositionOf(row) : row;
  }
  Current_ = order;
}

void Table::SetDefaultOrder() { Switch(nullptr); }

std::vector<OrderKey> Table::KeysOf(const std::vector<int>& fields, const std::vector<int>& descFields) {
  std::vector<OrderKey> keys;
  for (int f : fields)
    keys.push_back({f, std::find(descFields.begin(), descFields.end(), f) != descFields.end()});
  return keys;
}

void Table::SetFieldOrder(const std::vector<int>& fields) {
  if (fields.empty()) {
    SetDefaultOrder();
    return;
  }
  // The records never change: the last field order, asked for again, is
  // what a new sort would give.
  if (FieldOrder_ && FieldOrderFields_ == fields) {
    Switch(&*FieldOrder_);
    return;
  }
  OutOfMemoryAsError([&] {
    std::vector<OrderKey> keys = KeysOf(fields, {});
    CheckOrderKeys(Contents_.Fields, keys);
    FieldOrderFields_.clear();
    if (FieldOrder_ && Current_ == &*FieldOrder_) {
      // The order in force is the one to be replaced: the new one is built
      // beside it, so that running out of memory leaves it in force.
      Order next;
      BuildOrder(Contents_.Store, Contents_.Fields, keys, Buffers_, next);
      Switch(nullptr);
      *FieldOrder_ = std::move(next);
    } else {
      // Out of force, the last field order lends its memory to the new one.
      if (!FieldOrder_) FieldOrder_.emplace();
      try {
        BuildOrder(Contents_.Store, Contents_.Fields, keys, Buffers_, *FieldOrder_);
      } catch (...) {
        FieldOrder_.reset();
        throw;
      }
    }
    FieldOrderFields_ = fields;
    Switch(&*FieldOrder_);
  });
}

const Order* Table::FindIndex(std::string_view name) const {
  auto it = Indexes_.find(AnsiUpperCase(name));
  return it == Indexes_.end() ? nullptr : &it->second;
}

bool Table::HasIndex(std::string_view name) const {
  if (OutOfMemoryAsError([&] { return FindIndex(name); })) return true;
  return std::any_of(Contents_.Indexes.begin(), Contents_.Indexes.end(),
                     [&](const IndexDesc& d) { return SameText(d.Name, name); });
}

void Table::SelectIndex(std::string_view name, const std::vector<int>& fields, const std::vector<int>& descFields) {
  // The order in force changes only once the new one is built and kept.
  OutOfMemoryAsError([&] {
    if (const Order* built = FindIndex(name)) {
      Switch(built);
      return;
    }
    std::vector<OrderKey> keys = KeysOf(fields, descFields);
    if (fields.empty()) {
      auto packetIndex = std::find_if(Contents_.Indexes.begin(), Contents_.Indexes.end(),
                                      [&](const IndexDesc& d) { return SameText(d.Name, name); });
      if (packetIndex == Contents_.Indexes.end()) throw EDBClient(Format(rtlconsts::SIndexNotFound, {name}));
      keys = KeysOf(packetIndex->Fields, packetIndex->DescFields);
    }
    Order order;
    BuildOrder(Contents_.Store, Contents_.Fields, keys, Buffers_, order);
    auto [it, added] = Indexes_.emplace(AnsiUpperCase(name), std::move(order));
    Switch(&it->second);
  });
}

void Table::Last() {
  if (RecordCount() > 0) Position_ = uint32_t(RecordCount() - 1);
}

int Table::MoveBy(int n) {
  if (RecordCount() == 0) return 0;
  int64_t target = std::clamp<int64_t>(int64_t(Position_) + n, 0, RecordCount() - 1);
  int moved = int(target - int64_t(Position_));
  Position_ = uint32_t(target);
  return moved;
}

void Table::SetRecNo(int recNo) {
  if (RecordCount() == 0) return;
  Position_ = uint32_t(std::clamp(recNo, 1, RecordCount()) - 1);
}

ITable::RowId Table::RowAt(int recNo) const {
  if (recNo < 1 || recNo > RecordCount()) throw EDBClient("Record number out of range");
  uint32_t position = uint32_t(recNo - 1);
  return Current_ ? Current_->RowAt(position) : position;
}

Value Table::GetValue(RowId row, int field) const {
  if (field < 0 || size_t(field) >= Contents_.Fields.size()) throw EDBClient(rtlconsts::SFieldIndexError);
  if (row >= Contents_.Store.RowCount()) throw EDBClient("Record number out of range");
  return Contents_.Store.GetValue(row, size_t(field));
}

bool Table::Locate(int field, std::string_view key, uint8_t options, const TFormatSettings& fs) {
  if (field < 0 || size_t(field) >= Contents_.Fields.size()) throw EDBClient(rtlconsts::SFieldIndexError);
  std::optional<uint32_t> position = OutOfMemoryAsError([&] {
    return FindFirstMatch(Contents_.Store, Contents_.Fields[size_t(field)], size_t(field), key, options, fs, Current_,
                          Marks_);
  });
  if (!position) return false;
  Position_ = *position;
  return true;
}

PacketContents ReadPacket(const void* data, size_t size, PacketPages* pages) {
  if (PacketKindOf(data, size) == PacketKind::Binary) return ReadBinaryPacket(data, size, pages);
  // An XML packet is gone through more than once (its rows are counted
  // before they are read): its pages are brought in whole.
  if (pages) pages->ReadAll();
  return ReadXmlPacket(data, size);
}

}  // namespace engine
