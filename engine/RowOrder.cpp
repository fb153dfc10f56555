// Building orders. A one-field order gives each non-null value an integer
// key with the value's order (numbers from their bits, text from the bytes
// that tell values apart) and sorts (key, row) entries by radix, or counts
// when a text column has few distinct values; several fields compare cell
// by cell.
#include "engine/RowOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <optional>
#include <string_view>

#include "engine/BcdDecimal.h"
#include "engine/DistinctValues.h"
#include "engine/TextKeys.h"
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
  if (c.IsCoded()) {
    uint32_t ca = c.Code(a), cb = c.Code(b);
    return ca < cb ? -1 : ca > cb ? 1 : 0;
  }
  if (c.IsVariable()) {
    int r = c.Bytes(a).compare(c.Bytes(b));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  uint64_t ka = SortKey(c, a), kb = SortKey(c, b);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// The whole column in stored order already (or in its reverse): the order
// needs no arrays. `compare(r)` compares the values of rows r - 1 and r.
template <typename Compare>
std::optional<Order::Shape> ShapeInStore(const Column& c, bool descending, Compare compare) {
  if (c.NullCount() != 0) return std::nullopt;
  // Ascending: never falling keeps the stored order, always falling turns it
  // around (equal neighbours would have to keep their order); descending
  // the other way round.
  bool stored = true, reversed = true;
  for (uint32_t r = 1; r < c.Count() && (stored || reversed); ++r) {
    int cmp = compare(r);
    cmp = (cmp > 0) - (cmp < 0);
    if (descending) cmp = -cmp;
    if (cmp > 0) stored = false;
    if (cmp <= 0) reversed = false;
  }
  if (stored) return Order::Shape::Stored;
  if (reversed) return Order::Shape::Reversed;
  return std::nullopt;
}

// The entries of the non-null rows, in row order.
template <typename Layout, typename KeyOf>
void CollectEntries(const Column& c, const Layout& l, KeyOf keyOf, LargeArray<typename Layout::Entry>& entries) {
  uint32_t n = c.Count(), nulls = c.NullCount();
  entries.resize_for_overwrite_as_written(n - nulls);
  auto* out = entries.data();
  if (nulls == 0) {
    for (uint32_t r = 0; r < n; ++r) out[r] = l.Make(keyOf(r), r);
    return;
  }
  for (uint32_t r = 0; r < n; ++r)
    if (!c.IsNull(r)) *out++ = l.Make(keyOf(r), r);
}

// Entries with equal keys hold values whose bytes before `from` are equal:
// each such run is put in order by the bytes from there on.
template <typename Layout>
void SortTies(const Column& c, const Layout& l, uint32_t from, bool descending,
              LargeArray<typename Layout::Entry>& entries) {
  using Entry = typename Layout::Entry;
  auto tail = [&](const Entry& e) {
    std::string_view v = c.Bytes(l.Row(e));
    return v.size() > from ? v.substr(from) : std::string_view();
  };
  auto less = [&](const Entry& a, const Entry& b) { return descending ? tail(b) < tail(a) : tail(a) < tail(b); };
  size_t n = entries.size();
  for (size_t start = 0; start < n;) {
    size_t end = start + 1;
    while (end < n && l.Key(entries[end]) == l.Key(entries[start])) ++end;
    if (end - start > 1) std::stable_sort(entries.begin() + start, entries.begin() + end, less);
    start = end;
  }
}

// The permutation: entries made by `keyOf` (keys of `bits` bits whose
// order is the values' order, complemented when descending) sorted, ties
// settled from byte `tiesFrom` on unless the keys are exact, the null rows,
// in row order, first when ascending and last when descending.
template <typename Layout, typename KeyOf>
void SortByKeys(const Column& c, const Layout& l, KeyOf keyOf, unsigned bits, bool exact, uint32_t tiesFrom,
                bool descending, LargeArray<typename Layout::Entry>& entries,
                LargeArray<typename Layout::Entry>& spare, Order& order) {
  CollectEntries(c, l, keyOf, entries);
  // Records often lie in the order asked for, or in the opposite one.
  if (!IsSortedByKey(l, entries) && !ReverseIfDescending(l, entries)) RadixSort(l, entries, spare, bits);
  if (!exact) SortTies(c, l, tiesFrom, descending, entries);
  uint32_t n = c.Count();
  bool anyNull = entries.size() < n;
  order.Rows.resize_for_overwrite_as_written(n);
  uint32_t* out = order.Rows.data();
  auto putNulls = [&] {
    for (uint32_t r = 0; anyNull && r < n; ++r)
      if (c.IsNull(r)) *out++ = r;
  };
  if (!descending) putNulls();
  for (const auto& e : entries) *out++ = l.Row(e);
  if (descending) putNulls();
}

// Packed entries when key and row fit in one word; the buffers of the
// other layout are given back, so that a table keeps one set.
template <typename KeyOf>
void SortByKeys(const Column& c, KeyOf keyOf, unsigned bits, bool exact, uint32_t tiesFrom, bool descending,
                SortBuffers& b, Order& order) {
  unsigned rowBits = std::max(1u, unsigned(std::bit_width(c.Count())));
  if (bits + rowBits <= 64) {
    b.Wide = {};
    b.WideSpare = {};
    SortByKeys(c, PackedLayout{rowBits}, keyOf, bits, exact, tiesFrom, descending, b.Packed, b.PackedSpare, order);
  } else {
    b.Packed = {};
    b.PackedSpare = {};
    SortByKeys(c, WideLayout{}, keyOf, bits, exact, tiesFrom, descending, b.Wide, b.WideSpare, order);
  }
}

void SortFixed(const Column& c, bool descending, SortBuffers& b, Order& order) {
  // Keys counted from the smallest (from the largest when descending), in
  // as few bits as their range needs.
  uint64_t low = UINT64_MAX, high = 0;
  for (uint32_t r = 0; r < c.Count(); ++r) {
    if (c.IsNull(r)) continue;
    uint64_t k = SortKey(c, r);
    low = std::min(low, k);
    high = std::max(high, k);
  }
  unsigned bits = low > high ? 0 : unsigned(std::bit_width(high - low));
  SortByKeys(
      c, [&](uint32_t r) { return descending ? high - SortKey(c, r) : SortKey(c, r) - low; }, bits, true, 0,
      descending, b, order);
}

void SortText(const Column& c, bool descending, SortBuffers& b, Order& order) {
  if (c.IsCoded()) {
    b.Groups = {};
    SortByCodes(c, descending, order.Rows);
    return;
  }
  if (LooksFewValued(c) && SortByDistinctValues(c, descending, b.Groups, order.Rows)) return;
  TextKeyPlan plan = PlanTextKeys(c);
  // Descending: the keys' complement within their width, so that an
  // ascending stable sort keeps equal values in row order.
  uint64_t flip = !descending ? 0 : plan.Bits == 64 ? ~uint64_t(0) : (uint64_t(1) << plan.Bits) - 1;
  c.WithValues([&](auto values) {
    SortByKeys(
        c,
        [&](uint32_t r) {
          std::string_view v = values(r);
          return plan.Encode(v.data(), uint32_t(v.size())) ^ flip;
        },
        plan.Bits, plan.Exact, plan.Decided, descending, b, order);
  });
}

void SortByCells(const RecordStore& store, const std::vector<OrderKey>& keys, Order& order) {
  uint32_t n = store.RowCount();
  order.Rows.resize_for_overwrite(n);
  std::iota(order.Rows.begin(), order.Rows.end(), 0u);
  std::sort(order.Rows.begin(), order.Rows.end(), [&](uint32_t a, uint32_t b) {
    for (const OrderKey& k : keys) {
      int c = CompareCells(store.At(size_t(k.Field)), a, b);
      if (c != 0) return k.Descending ? c > 0 : c < 0;
    }
    return a < b;
  });
}

// Writes the sorted rows back: the null rows by row, first when ascending
// and last when descending, around the sorted entries.
void WriteSorted(LargeArray<uint32_t>& rows, const std::vector<SortEntry>& entries, std::vector<uint32_t>& nulls,
                 bool descending) {
  std::sort(nulls.begin(), nulls.end());
  uint32_t* out = rows.data();
  if (!descending) out = std::copy(nulls.begin(), nulls.end(), out);
  for (const SortEntry& e : entries) *out++ = e.Row;
  if (descending) std::copy(nulls.begin(), nulls.end(), out);
}

}  // namespace

void CheckOrderKeys(const std::vector<FieldDesc>& fields, const std::vector<OrderKey>& keys) {
  for (const OrderKey& k : keys) {
    if (k.Field < 0 || size_t(k.Field) >= fields.size()) throw EDBClient("Field index out of range");
    if (!IsOrderable(fields[size_t(k.Field)].Type))
      throw EDBClient(Format("Field '%s' cannot be ordered: memo, blob and nested table fields have no order",
                             {fields[size_t(k.Field)].Name}));
  }
}

void BuildOrder(const RecordStore& store, const std::vector<FieldDesc>& fields,
                const std::vector<OrderKey>& keys, SortBuffers& buffers, Order& order) {
  CheckOrderKeys(fields, keys);
  order.Count = store.RowCount();
  order.Kind = Order::Shape::Permutation;
  bool one = keys.size() == 1;
  const Column* c = one ? &store.At(size_t(keys[0].Field)) : nullptr;
  bool descending = one && keys[0].Descending;
  if (one && IsTextKind(fields[size_t(keys[0].Field)].Type)) {
    auto shape = c->WithValues([&](auto values) {
      return ShapeInStore(*c, descending, [&](uint32_t r) { return values(r - 1).compare(values(r)); });
    });
    if (shape) order.Kind = *shape;
    else SortText(*c, descending, buffers, order);
  } else if (one && c->Width() != 0) {
    auto shape = ShapeInStore(*c, descending, [&](uint32_t r) {
      uint64_t a = SortKey(*c, r - 1), b = SortKey(*c, r);
      return a < b ? -1 : a > b ? 1 : 0;
    });
    if (shape) order.Kind = *shape;
    else SortFixed(*c, descending, buffers, order);
  } else {
    SortByCells(store, keys, order);
  }
}

void SortRows(const RecordStore& store, const std::vector<FieldDesc>& fields, const std::vector<OrderKey>& keys,
              LargeArray<uint32_t>& rows) {
  CheckOrderKeys(fields, keys);
  if (keys.empty()) {
    std::sort(rows.begin(), rows.end());
    return;
  }
  const Column& c = store.At(size_t(keys[0].Field));
  const bool descending = keys[0].Descending;
  if (keys.size() == 1 && (c.IsCoded() || (c.Width() != 0 && c.Type() != FieldType::BCD))) {
    // One key of a number or a code per row: sorted as (key, row) pairs,
    // the null rows by row, first when ascending and last when descending.
    std::vector<SortEntry> entries;
    std::vector<uint32_t> nulls;
    entries.reserve(rows.size());
    for (uint32_t r : rows) {
      if (c.IsNull(r)) nulls.push_back(r);
      else entries.push_back({c.IsCoded() ? c.Code(r) : SortKey(c, r), r});
    }
    std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
      if (a.Key != b.Key) return descending ? a.Key > b.Key : a.Key < b.Key;
      return a.Row < b.Row;
    });
    WriteSorted(rows, entries, nulls, descending);
    return;
  }
  if (keys.size() == 1 && c.IsVariable() && c.Type() != FieldType::BCD) {
    // One text key. The bytes all the values begin with decide nothing; the
    // eight after them, as a number, decide most comparisons, and the bytes
    // after those the rest.
    c.WithValues([&](auto values) {
      std::vector<SortEntry> entries;
      std::vector<uint32_t> nulls;
      entries.reserve(rows.size());
      std::string_view first;
      size_t common = SIZE_MAX;
      for (uint32_t r : rows) {
        if (c.IsNull(r)) continue;
        std::string_view v = values(r);
        if (common == SIZE_MAX) {
          first = v;
          common = v.size();
        }
        size_t n = 0;
        while (n < common && n < v.size() && v[n] == first[n]) ++n;
        common = n;
      }
      if (common == SIZE_MAX) common = 0;
      for (uint32_t r : rows) {
        if (c.IsNull(r)) {
          nulls.push_back(r);
          continue;
        }
        std::string_view v = values(r);
        uint64_t head = 0;
        for (size_t i = common; i < common + 8; ++i) head = head << 8 | (i < v.size() ? uint8_t(v[i]) : 0);
        entries.push_back({head, r});
      }
      const size_t decided = common + 8;
      auto rest = [&](uint32_t r) {
        std::string_view v = values(r);
        return v.size() > decided ? v.substr(decided) : std::string_view();
      };
      std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
        if (a.Key != b.Key) return descending ? a.Key > b.Key : a.Key < b.Key;
        const int cmp = rest(a.Row).compare(rest(b.Row));
        if (cmp != 0) return descending ? cmp > 0 : cmp < 0;
        return a.Row < b.Row;
      });
      WriteSorted(rows, entries, nulls, descending);
    });
    return;
  }
  std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
    for (const OrderKey& k : keys) {
      int cmp = CompareCells(store.At(size_t(k.Field)), a, b);
      if (cmp != 0) return k.Descending ? cmp > 0 : cmp < 0;
    }
    return a < b;
  });
}

uint32_t Order::PositionOf(uint32_t row) const {
  if (Kind == Shape::Stored) return row;
  if (Kind == Shape::Reversed) return Count - 1 - row;
  // Blocks of a fixed size, which the compiler compares many at a time.
  constexpr uint32_t Block = 16;
  const uint32_t* rows = Rows.data();
  uint32_t n = uint32_t(Rows.size()), p = 0;
  for (; p + Block <= n; p += Block) {
    bool here = false;
    for (uint32_t i = 0; i < Block; ++i) here |= rows[p + i] == row;
    if (here) break;
  }
  while (p < n && rows[p] != row) ++p;
  return p;
}

}  // namespace engine
