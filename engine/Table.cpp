// The table behind ITable: orders, cursor, values and Locate.
#include "engine/Table.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "engine/BinaryPacketReader.h"
#include "engine/BinaryRowThreads.h"
#include "engine/CompactColumns.h"
#include "engine/Conditions.h"
#include "engine/Locator.h"
#include "engine/OutOfMemory.h"
#include "engine/PacketStart.h"
#include "engine/XmlPacketReader.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"
#include "rtl/FreeMemory.h"

namespace engine {

namespace {

// Walks a fixed set of records with a cursor that is a position in the current view, not a row of
// the store. The view is the kept rows while conditions are set, else the built order in force,
// else storage order. A change of view takes the current row, builds the new order, then looks up
// that row's position in it; building comes first, so that a failure leaves the old view standing.
// ForceKeys_ and ForceIndex_ carry the chosen order through a spell of conditions, until clearing
// them has it built.
std::atomic<int> LiveTableCount{0};

}  // namespace

Table::LiveTables::LiveTables() { ++LiveTableCount; }

Table::LiveTables::~LiveTables() {
  // Decrement and test are one atomic step, so of tables destroyed at once on several threads,
  // just the one that reaches zero skips giving memory back.
  if (--LiveTableCount > 0) GiveBackFreedMemory();
}

Table::Table(PacketContents contents) : Contents_(std::move(contents)) {
  CompactColumns(Contents_.Store, RowThreads::Machine().Threads);
  Contents_.Store.ShrinkToFit();
}

void Table::Switch(const Order* order) {
  if (RecordCount() > 0) {
    // The row is read through the old order, so this must run before Current_ changes. In default
    // order row and position are the same number; in a reversed order of 10 records, row 7 is at
    // position 2.
    RowId row = RowAt(RecNo());
    Position_ = order ? order->PositionOf(row) : row;
  }
  Current_ = order;
}

void Table::SetDefaultOrder() {
  if (Kept_) {
    OutOfMemoryAsError([&] { OrderKept({}, {}); });
    return;
  }
  Switch(nullptr);
  ForceKeys_.clear();
  ForceIndex_.clear();
}

void Table::OrderKept(std::vector<OrderKey> keys, const AnsiString& indexName) {
  std::optional<RowId> current;
  if (RecordCount() > 0) current = RowAt(RecNo());
  // A copy is sorted, so that running out of memory leaves the kept rows and the cursor as they
  // were.
  LargeArray<uint32_t> rows = Kept_->Rows;
  SortRows(Contents_.Store, Contents_.Fields, keys, rows);
  // Copied before Kept_ is touched, because copying a string may need memory; the later
  // assignments just move.
  AnsiString name = indexName;
  Kept_->Rows = std::move(rows);
  if (current) Position_ = Kept_->PositionOf(*current);
  ForceKeys_ = std::move(keys);
  ForceIndex_ = std::move(name);
}

const Order* Table::BuiltOrderInForce() {
  if (!ForceIndex_.empty()) {
    if (const Order* built = FindIndex(ForceIndex_)) return built;
    Order order;
    BuildOrder(Contents_.Store, Contents_.Fields, ForceKeys_, Buffers_, order);
    // A map's entries stay where they are as others are added, so Current_ can point at this one
    // for the table's life.
    return &Indexes_.emplace(ForceIndex_, std::move(order)).first->second;
  }
  if (ForceKeys_.empty()) return nullptr;
  std::vector<int> fields;
  for (const OrderKey& k : ForceKeys_) fields.push_back(k.Field);
  // Comparing field numbers is enough: keys without an index name come from SetFieldOrder, which
  // makes them all ascending.
  if (!FieldOrder_ || FieldOrderFields_ != fields) {
    Order next;
    BuildOrder(Contents_.Store, Contents_.Fields, ForceKeys_, Buffers_, next);
    FieldOrder_ = std::move(next);
    FieldOrderFields_ = std::move(fields);
  }
  return &*FieldOrder_;
}

void Table::KeepAll() {
  if (!Kept_) return;
  std::optional<RowId> current;
  if (RecordCount() > 0) current = RowAt(RecNo());
  // Built while Kept_ still stands, since building may throw. Current_ may be out of date until
  // the assignment below, as orders chosen under conditions don't update it.
  const Order* order = BuiltOrderInForce();
  Kept_.reset();
  Current_ = order;
  Position_ = current ? (order ? order->PositionOf(*current) : *current) : 0;
}

void Table::SetConditions(const std::vector<Condition>& conditions, const TFormatSettings& fs) {
  // Every condition is checked before Marks_ or the view changes, so a bad field leaves the table
  // as it was.
  for (const Condition& c : conditions) {
    if (c.Field < 0 || size_t(c.Field) >= Contents_.Fields.size()) throw EDBClient(rtlconsts::SFieldIndexError);
    const FieldDesc& field = Contents_.Fields[size_t(c.Field)];
    if (!TakesCondition(field.Type)) throw EDatabaseError(Format(rtlconsts::SFieldUnsupportedType, {field.Name}));
  }
  OutOfMemoryAsError([&] {
    if (conditions.empty()) {
      KeepAll();
      return;
    }
    std::optional<RowId> current;
    if (RecordCount() > 0) current = RowAt(RecNo());
    for (size_t i = 0; i < conditions.size(); ++i) {
      const Condition& c = conditions[i];
      // The flag is false for the first condition alone, when Marks_ may still hold bits from an
      // earlier call or from Locate.
      MarkSatisfying(Contents_.Store, Contents_.Fields[size_t(c.Field)], size_t(c.Field), c.Text, fs, i > 0, Marks_);
    }
    const uint32_t rows = Contents_.Store.RowCount();
    size_t count = 0;
    // Whole words are counted, so bits past the last row must be clear: the count sizes Rows
    // exactly, and the storage-order loop writes one entry for each set bit.
    for (size_t w = 0; w < Marks_.size(); ++w) count += size_t(std::popcount(Marks_[w]));
    // Row 70, for example, is bit 6 of word 1.
    auto kept = [&](uint32_t row) { return (Marks_[row >> 6] >> (row & 63)) & 1; };
    Order next;
    next.Count = uint32_t(count);
    next.Rows.resize_for_overwrite(count);
    uint32_t* out = next.Rows.data();
    // In the order in force as it stands, when that is built and walking it
    // costs less than ordering the kept records; else in storage order, then
    // ordered.
    const Order* walk = Kept_ ? nullptr : Current_;
    // Stored and reversed orders are walked at no cost in lookups. A permutation of 1,000,000 rows
    // is walked when at least 62,500 are kept; below that, sorting the few is preferred.
    if (walk && (walk->Kind != Order::Shape::Permutation || count * 16 >= rows)) {
      for (uint32_t p = 0; p < rows; ++p) {
        uint32_t row = walk->RowAt(p);
        if (kept(row)) *out++ = row;
      }
    } else {
      // Each pass takes the lowest set bit and clears it: word 1 with bits 1 and 3 set gives rows
      // 65 and 67, in ascending order.
      for (size_t w = 0; w < Marks_.size(); ++w)
        for (uint64_t bits = Marks_[w]; bits; bits &= bits - 1) *out++ = uint32_t(w * 64 + size_t(std::countr_zero(bits)));
      if (!ForceKeys_.empty()) SortRows(Contents_.Store, Contents_.Fields, ForceKeys_, next.Rows);
    }
    // A current record that fails the conditions, or none at all, puts the cursor on the first
    // kept record.
    uint32_t position = 0;
    if (current && kept(*current)) position = next.PositionOf(*current);
    Kept_ = std::move(next);
    Position_ = position;
  });
}

std::vector<OrderKey> Table::KeysOf(const std::vector<int>& fields, const std::vector<int>& descFields) {
  std::vector<OrderKey> keys;
  // Fields {2, 0} with descending {0} give field 2 ascending, then field 0 descending. A
  // descending field absent from the list is ignored.
  for (int f : fields)
    keys.push_back({f, std::find(descFields.begin(), descFields.end(), f) != descFields.end()});
  return keys;
}

void Table::SetFieldOrder(const std::vector<int>& fields) {
  if (fields.empty()) {
    SetDefaultOrder();
    return;
  }
  OutOfMemoryAsError([&] {
    std::vector<OrderKey> keys = KeysOf(fields, {});
    // Checked before FieldOrderFields_ is cleared below, so a refused field doesn't cost the last
    // order its reuse.
    CheckOrderKeys(Contents_.Fields, keys);
    if (Kept_) {
      OrderKept(keys, {});
      return;
    }
    // The records never change: the last field order, asked for again, is
    // what a new sort would give.
    if (FieldOrder_ && FieldOrderFields_ == fields) {
      Switch(&*FieldOrder_);
      ForceKeys_ = std::move(keys);
      ForceIndex_.clear();
      return;
    }
    // Made before anything changes, so that running out of memory changes nothing.
    std::vector<int> orderFields = fields;
    // An empty list matches no request that gets this far, so a failed build is never taken for a
    // finished order.
    FieldOrderFields_.clear();
    if (FieldOrder_ && Current_ == &*FieldOrder_) {
      // The order in force is the one to be replaced: the new one is built
      // beside it, so that running out of memory leaves it in force.
      Order next;
      BuildOrder(Contents_.Store, Contents_.Fields, keys, Buffers_, next);
      // Current_ points at the very order about to be overwritten. Going through the default order
      // first turns the position into a row number, which the Switch below can still read
      // correctly.
      Switch(nullptr);
      *FieldOrder_ = std::move(next);
    } else {
      // Out of force, the last field order lends its memory to the new one.
      if (!FieldOrder_) FieldOrder_.emplace();
      try {
        BuildOrder(Contents_.Store, Contents_.Fields, keys, Buffers_, *FieldOrder_);
      } catch (...) {
        // Nothing points at this order here, so a half-built one can be dropped.
        FieldOrder_.reset();
        throw;
      }
    }
    FieldOrderFields_ = std::move(orderFields);
    Switch(&*FieldOrder_);
    ForceKeys_ = std::move(keys);
    ForceIndex_.clear();
  });
}

const Order* Table::FindIndex(std::string_view name) const {
  auto it = Indexes_.find(AnsiUpperCase(name));
  return it == Indexes_.end() ? nullptr : &it->second;
}

bool Table::HasIndex(std::string_view name) const {
  // Looking up the name makes an upper-case copy, which may run out of memory.
  if (OutOfMemoryAsError([&] { return FindIndex(name); })) return true;
  return std::any_of(Contents_.Indexes.begin(), Contents_.Indexes.end(),
                     [&](const IndexDesc& d) { return SameText(d.Name, name); });
}

void Table::SelectIndex(std::string_view name, const std::vector<int>& fields, const std::vector<int>& descFields) {
  // The order in force changes only once the new one is built and kept.
  // While records are kept, only they are ordered; the index is built once
  // every record comes back.
  OutOfMemoryAsError([&] {
    AnsiString upper = AnsiUpperCase(name);
    auto knownKeys = IndexKeys_.find(upper);
    std::vector<OrderKey> keys;
    // Keys recorded for a name win over the fields passed now, so a name keeps the definition it
    // was first selected with.
    if (knownKeys != IndexKeys_.end()) {
      keys = knownKeys->second;
    } else if (fields.empty()) {
      auto packetIndex = std::find_if(Contents_.Indexes.begin(), Contents_.Indexes.end(),
                                      [&](const IndexDesc& d) { return SameText(d.Name, name); });
      if (packetIndex == Contents_.Indexes.end()) throw EDBClient(Format(rtlconsts::SIndexNotFound, {name}));
      keys = KeysOf(packetIndex->Fields, packetIndex->DescFields);
    } else {
      keys = KeysOf(fields, descFields);
    }
    CheckOrderKeys(Contents_.Fields, keys);
    // Recorded after the check, so keys that cannot be ordered are not remembered.
    IndexKeys_.emplace(upper, keys);
    if (Kept_) {
      OrderKept(keys, upper);
      return;
    }
    const Order* built = FindIndex(name);
    if (!built) {
      Order order;
      BuildOrder(Contents_.Store, Contents_.Fields, keys, Buffers_, order);
      built = &Indexes_.emplace(upper, std::move(order)).first->second;
    }
    Switch(built);
    ForceKeys_ = std::move(keys);
    ForceIndex_ = std::move(upper);
  });
}

void Table::Last() {
  if (RecordCount() > 0) Position_ = uint32_t(RecordCount() - 1);
}

int Table::MoveBy(int n) {
  if (RecordCount() == 0) return 0;
  // Added in 64 bits, so a huge n cannot overflow. From position 3 of 10 records, n = 20 stops at
  // 9 and returns 6.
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
  // Unlike SetRecNo this refuses rather than clamps; with no records every number throws, which is
  // why callers test RecordCount first.
  if (recNo < 1 || recNo > RecordCount()) throw EDBClient("Record number out of range");
  uint32_t position = uint32_t(recNo - 1);
  const Order* view = View();
  return view ? view->RowAt(position) : position;
}

Value Table::GetValue(RowId row, int field) const {
  if (field < 0 || size_t(field) >= Contents_.Fields.size()) throw EDBClient(rtlconsts::SFieldIndexError);
  // The row is one of the store's, so a record the conditions leave out can still be read.
  if (row >= Contents_.Store.RowCount()) throw EDBClient("Record number out of range");
  return Contents_.Store.GetValue(row, size_t(field));
}

bool Table::Locate(int field, std::string_view key, uint8_t options, const TFormatSettings& fs) {
  if (field < 0 || size_t(field) >= Contents_.Fields.size()) throw EDBClient(rtlconsts::SFieldIndexError);
  std::optional<uint32_t> position = OutOfMemoryAsError([&] {
    // The search runs over View(), so its result can be the new cursor position directly. Without
    // a match the cursor stays put.
    return FindFirstMatch(Contents_.Store, Contents_.Fields[size_t(field)], size_t(field), key, options, fs, View(),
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
