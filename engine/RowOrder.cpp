// Building orders. A one-field order sorts compact (key, row) pairs taken
// from the column, which keeps the comparisons on contiguous memory; several
// fields compare cell by cell.
#include "engine/RowOrder.h"

#include <algorithm>
#include <cstring>

#include "engine/BcdDecimal.h"
#include "rtl/Exceptions.h"

namespace engine {

namespace {

bool IsOrderable(FieldType t) { return t != FieldType::Memo && t != FieldType::Blob && t != FieldType::Nested; }

bool IsTextKind(FieldType t) { return t == FieldType::String || t == FieldType::WideString; }

bool IsFloatKind(FieldType t) {
  return t == FieldType::Float || t == FieldType::Currency || t == FieldType::DateTime || t == FieldType::SQLTimeStamp;
}

// Maps a fixed-width value to an unsigned key with the value's order.
uint64_t SortKey(const Column& c, uint32_t row) {
  FieldType t = c.Type();
  if (t == FieldType::UInt) return c.UInt(row);
  if (IsFloatKind(t)) {
    double v = c.Float(row);
    if (v == 0) v = 0;  // -0 and +0 are one value
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
  }
  return uint64_t(c.Int(row)) ^ (uint64_t(1) << 63);
}

int CompareCells(const Column& c, uint32_t a, uint32_t b) {
  bool nullA = c.IsNull(a), nullB = c.IsNull(b);
  if (nullA || nullB) return nullA == nullB ? 0 : nullA ? -1 : 1;
  if (c.Type() == FieldType::BCD) return CompareDecimal(c.Bytes(a), c.Bytes(b));
  if (c.IsVariable()) {
    int r = c.Bytes(a).compare(c.Bytes(b));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  uint64_t ka = SortKey(c, a), kb = SortKey(c, b);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// Fills `order.Rows` with the null rows (first when ascending, last when
// descending) around the sorted non-null ones.
template <typename Entry, typename Make, typename Less>
void SortOneField(const Column& c, bool descending, Make make, Less less, Order& order) {
  uint32_t n = c.Count();
  std::vector<uint32_t> nulls;
  std::vector<Entry> entries;
  entries.reserve(n);
  for (uint32_t r = 0; r < n; ++r) {
    if (c.IsNull(r)) nulls.push_back(r);
    else entries.push_back(make(r));
  }
  // Entries start in row order, so a stable sort leaves equal keys in it.
  if (descending) std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return less(b, a); });
  else std::stable_sort(entries.begin(), entries.end(), less);
  order.Rows.reserve(n);
  if (!descending) order.Rows = nulls;
  for (const Entry& e : entries) order.Rows.push_back(e.Row);
  if (descending) order.Rows.insert(order.Rows.end(), nulls.begin(), nulls.end());
}

struct TextEntry {
  const char* Data;
  uint32_t Size;
  uint32_t Row;
};

struct KeyEntry {
  uint64_t Key;
  uint32_t Row;
};

void SortText(const Column& c, bool descending, Order& order) {
  const uint32_t* offsets = c.Offsets();
  const char* arena = c.Arena();
  SortOneField<TextEntry>(
      c, descending,
      [&](uint32_t r) { return TextEntry{arena + offsets[r], offsets[r + 1] - offsets[r], r}; },
      [](const TextEntry& a, const TextEntry& b) {
        size_t common = std::min(a.Size, b.Size);
        int r = common ? std::memcmp(a.Data, b.Data, common) : 0;
        return r != 0 ? r < 0 : a.Size < b.Size;
      },
      order);
}

void SortFixed(const Column& c, bool descending, Order& order) {
  SortOneField<KeyEntry>(
      c, descending, [&](uint32_t r) { return KeyEntry{SortKey(c, r), r}; },
      [](const KeyEntry& a, const KeyEntry& b) { return a.Key < b.Key; },
      order);
}

void SortByCells(const RecordStore& store, const std::vector<OrderKey>& keys, Order& order) {
  uint32_t n = store.RowCount();
  order.Rows.resize(n);
  for (uint32_t r = 0; r < n; ++r) order.Rows[r] = r;
  std::sort(order.Rows.begin(), order.Rows.end(), [&](uint32_t a, uint32_t b) {
    for (const OrderKey& k : keys) {
      int c = CompareCells(store.At(size_t(k.Field)), a, b);
      if (c != 0) return k.Descending ? c > 0 : c < 0;
    }
    return a < b;
  });
}

}  // namespace

Order BuildOrder(const RecordStore& store, const std::vector<FieldDesc>& fields,
                 const std::vector<OrderKey>& keys) {
  for (const OrderKey& k : keys) {
    if (k.Field < 0 || size_t(k.Field) >= fields.size()) throw EDBClient("Field index out of range");
    if (!IsOrderable(fields[size_t(k.Field)].Type))
      throw EDBClient(Format("Field '%s' cannot be ordered: memo, blob and nested table fields have no order",
                             {fields[size_t(k.Field)].Name}));
  }
  Order order;
  if (keys.size() == 1 && IsTextKind(fields[size_t(keys[0].Field)].Type))
    SortText(store.At(size_t(keys[0].Field)), keys[0].Descending, order);
  else if (keys.size() == 1 && store.At(size_t(keys[0].Field)).Width() != 0)
    SortFixed(store.At(size_t(keys[0].Field)), keys[0].Descending, order);
  else
    SortByCells(store, keys, order);
  order.Positions.resize(order.Rows.size());
  for (uint32_t p = 0; p < order.Rows.size(); ++p) order.Positions[order.Rows[p]] = p;
  return order;
}

}  // namespace engine
