// Building orders. A one-field order sorts compact (key, row) pairs taken
// from the column, which keeps the comparisons on contiguous memory; several
// fields compare cell by cell.
#include "engine/RowOrder.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <string_view>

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
  // Records often lie in the order asked for already (key-in times).
  auto greater = [&](const Entry& a, const Entry& b) { return less(b, a); };
  if (descending) {
    if (!std::is_sorted(entries.begin(), entries.end(), greater))
      std::stable_sort(entries.begin(), entries.end(), greater);
  } else if (!std::is_sorted(entries.begin(), entries.end(), less)) {
    std::stable_sort(entries.begin(), entries.end(), less);
  }
  order.Rows.reserve(n);
  if (!descending) order.Rows = nulls;
  for (const Entry& e : entries) order.Rows.push_back(e.Row);
  if (descending) order.Rows.insert(order.Rows.end(), nulls.begin(), nulls.end());
}

// Eight bytes, big-endian, from where the values start to differ decide
// most comparisons without a look into the arena.
struct TextEntry {
  uint64_t Prefix;
  const char* Data;
  uint32_t Size;
  uint32_t Row;
};

uint64_t PrefixOf(const char* data, uint32_t size, uint32_t from) {
  uint64_t prefix = 0;
  for (uint32_t i = from; i < from + 8; ++i) prefix = prefix << 8 | (i < size ? uint8_t(data[i]) : 0);
  return prefix;
}

// The length of the prefix all non-null values share.
uint32_t CommonPrefix(const Column& c) {
  std::string_view first;
  bool any = false;
  uint32_t common = 0;
  for (uint32_t r = 0; r < c.Count(); ++r) {
    if (c.IsNull(r)) continue;
    std::string_view v = c.Bytes(r);
    if (!any) {
      first = v;
      common = uint32_t(v.size());
      any = true;
      continue;
    }
    uint32_t i = 0;
    while (i < common && i < v.size() && v[i] == first[i]) ++i;
    common = i;
    if (common == 0) break;
  }
  return common;
}

struct KeyEntry {
  uint64_t Key;
  uint32_t Row;
};

// A column with few distinct values (product names, operators) sorts
// them alone and places the records by counting, in row order within each
// value: linear in the records. Gives up, returning false, as soon as the
// values turn out to be many.
bool SortTextByDistinctValues(const Column& c, bool descending, Order& order) {
  uint32_t n = c.Count();
  size_t limit = std::max<size_t>(256, n / 16);
  std::unordered_map<std::string_view, uint32_t> groupOf;
  std::vector<std::string_view> values;
  std::vector<uint32_t> group(n, UINT32_MAX);  // UINT32_MAX: null
  for (uint32_t r = 0; r < n; ++r) {
    if (c.IsNull(r)) continue;
    auto [it, added] = groupOf.emplace(c.Bytes(r), uint32_t(values.size()));
    if (added) {
      if (values.size() == limit) return false;
      values.push_back(it->first);
    }
    group[r] = it->second;
  }
  std::vector<uint32_t> byValue(values.size());
  for (uint32_t g = 0; g < byValue.size(); ++g) byValue[g] = g;
  std::sort(byValue.begin(), byValue.end(), [&](uint32_t a, uint32_t b) {
    return descending ? values[b] < values[a] : values[a] < values[b];
  });
  // start[g]: where the records of group g begin; nulls take the first or
  // the last places.
  std::vector<uint32_t> start(values.size() + 1, 0);
  for (uint32_t r = 0; r < n; ++r)
    if (group[r] != UINT32_MAX) ++start[group[r]];
  uint32_t nulls = n - std::accumulate(start.begin(), start.end(), 0u);
  uint32_t next = descending ? 0 : nulls;
  std::vector<uint32_t> placeOf(values.size());
  for (uint32_t g : byValue) {
    placeOf[g] = next;
    next += start[g];
  }
  order.Rows.assign(n, 0);
  uint32_t nextNull = descending ? n - nulls : 0;
  for (uint32_t r = 0; r < n; ++r) {
    if (group[r] == UINT32_MAX) order.Rows[nextNull++] = r;
    else order.Rows[placeOf[group[r]]++] = r;
  }
  return true;
}

void SortText(const Column& c, bool descending, Order& order) {
  if (SortTextByDistinctValues(c, descending, order)) return;
  const uint32_t* offsets = c.Offsets();
  const char* arena = c.Arena();
  const uint32_t skip = CommonPrefix(c);
  SortOneField<TextEntry>(
      c, descending,
      [&](uint32_t r) {
        const char* data = arena + offsets[r];
        uint32_t size = offsets[r + 1] - offsets[r];
        return TextEntry{PrefixOf(data, size, skip), data, size, r};
      },
      [skip](const TextEntry& a, const TextEntry& b) {
        if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
        size_t common = std::min(a.Size, b.Size);
        size_t from = skip + 8;
        int r = common > from ? std::memcmp(a.Data + from, b.Data + from, common - from) : 0;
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
