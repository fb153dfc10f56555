// Locate's key reading and record matching. Nothing is allocated per
// record: a key is read once into the field's own representation, then compared with
// each stored value. In a permutation order the column is scanned in
// storage order (sequential memory), marking the matches, and the first
// marked row of the order wins; an order that keeps or reverses the stored
// order is scanned from its first record.
#include "engine/Locator.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/AnsiConversion.h"
#include "engine/BcdDecimal.h"
#include "engine/DayNumbers.h"
#include "rtl/Consts.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/Numbers.h"

namespace engine {

namespace {

struct FoldTable {
  uint8_t Map[256];
  constexpr FoldTable() : Map() {
    for (int i = 0; i < 256; ++i) Map[i] = uint8_t(i >= 'a' && i <= 'z' ? i - 32 : i);
  }
};
constexpr FoldTable Fold;

// First match among rows for which `matches(row)` holds.
template <typename Matches>
std::optional<uint32_t> Scan(uint32_t rows, const Order* order, LargeArray<uint64_t>& marks, Matches matches) {
  if (!order || order->Kind == Order::Shape::Stored) {
    for (uint32_t r = 0; r < rows; ++r)
      if (matches(r)) return r;
    return std::nullopt;
  }
  if (order->Kind == Order::Shape::Reversed) {
    for (uint32_t r = rows; r-- > 0;)
      if (matches(r)) return rows - 1 - r;
    return std::nullopt;
  }
  // A permutation of some of the records (those a condition keeps), few
  // enough to be tested in their order at once.
  const uint32_t* inOrder = order->Rows.data();
  const uint32_t n = uint32_t(order->Rows.size());
  if (size_t(n) * 8 < rows) {
    for (uint32_t p = 0; p < n; ++p)
      if (matches(inOrder[p])) return p;
    return std::nullopt;
  }
  // A permutation: the matches are marked in storage order, then the
  // order's rows are walked to the first marked one.
  marks.resize_for_overwrite(rows / 64 + 1);
  std::memset(marks.data(), 0, marks.size() * sizeof(uint64_t));
  uint32_t found = 0, last = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    if (!matches(r)) continue;
    marks[r >> 6] |= uint64_t(1) << (r & 63);
    ++found;
    last = r;
  }
  if (found == 0) return std::nullopt;
  // The order may hold only some of the records, the match not among them.
  if (found == 1) {
    uint32_t p = order->PositionOf(last);
    return p < n ? std::optional<uint32_t>(p) : std::nullopt;
  }
  for (uint32_t p = 0; p < n; ++p)
    if ((marks[inOrder[p] >> 6] >> (inOrder[p] & 63)) & 1) return p;
  return std::nullopt;
}

template <typename Equal>
std::optional<uint32_t> ScanFixed(const Column& c, const Order* order, LargeArray<uint64_t>& marks, Equal equal) {
  return Scan(c.Count(), order, marks, [&](uint32_t r) { return !c.IsNull(r) && equal(r); });
}

bool HasLetters(std::string_view key) {
  for (char c : key)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

// First match of a text column's values, `match` telling one value: a
// coded column's distinct values are each tested once.
template <typename Match>
std::optional<uint32_t> ScanText(const Column& c, const Order* order, LargeArray<uint64_t>& marks, Match match) {
  if (c.IsCoded()) {
    std::vector<uint8_t> hit(c.CodeCount(), 0);
    bool any = false;
    for (uint32_t code = 1; code < c.CodeCount(); ++code) any |= (hit[code] = match(c.CodedValue(code))) != 0;
    if (!any) return std::nullopt;
    const char* codes = c.FixedData();
    if (c.CodeWidth() == 1) return Scan(c.Count(), order, marks, [&](uint32_t r) { return hit[uint8_t(codes[r])] != 0; });
    return Scan(c.Count(), order, marks, [&](uint32_t r) { return hit[c.Code(r)] != 0; });
  }
  return c.WithValues([&](auto values) {
    return Scan(c.Count(), order, marks, [&](uint32_t r) { return match(values(r)) && !c.IsNull(r); });
  });
}

std::optional<uint32_t> FindText(const Column& c, std::string_view key, uint8_t options, const Order* order,
                                 LargeArray<uint64_t>& marks) {
  bool partial = options & loPartialKey;
  bool caseInsensitive = options & loCaseInsensitive;
  if (partial && key.empty()) {
    key = "*";
    partial = false;
  }
  const size_t k = key.size();
  auto sizeFits = [&](std::string_view v) { return partial ? v.size() >= k : v.size() == k; };
  // A key of plain ASCII bytes: a value that matches it has the same bytes
  // (letters folded) at the same places, so no double-byte character of the
  // value can be split and byte comparison is exact.
  if (IsAsciiText(key)) {
    if (!caseInsensitive || !HasLetters(key))
      return ScanText(c, order, marks, [&](std::string_view v) {
        return sizeFits(v) && (k == 0 || std::memcmp(v.data(), key.data(), k) == 0);
      });
    std::string folded(key);
    for (char& ch : folded) ch = char(Fold.Map[uint8_t(ch)]);
    return ScanText(c, order, marks, [&](std::string_view v) {
      if (!sizeFits(v)) return false;
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(v.data());
      for (size_t i = 0; i < k; ++i)
        if (Fold.Map[bytes[i]] != uint8_t(folded[i])) return false;
      return true;
    });
  }
  return ScanText(c, order, marks, [&](std::string_view v) {
    return sizeFits(v) && Fold.Map[uint8_t(v[0])] == Fold.Map[uint8_t(key[0])] &&
           TextMatches(v, key, partial, caseInsensitive);
  });
}

[[noreturn]] void BadKey(const char* pattern, std::string_view key) {
  throw EConvertError(Format(pattern, {key}));
}

int64_t MsOf(TDateTime dt) { return int64_t(DayNumberFromDate(dt)) * MSecsPerDay + MSecsOfDay(dt); }

}  // namespace

bool TextMatches(std::string_view value, std::string_view key, bool partial, bool caseInsensitive) {
  if (value.size() < key.size() || (!partial && value.size() != key.size())) return false;
  size_t i = 0;
  while (i < key.size()) {
    uint8_t v = uint8_t(value[i]);
    if (IsLeadByte(v) && i + 1 < value.size()) {
      // A double-byte character: both bytes, exactly, and never half of it.
      if (i + 1 >= key.size() || value[i] != key[i] || value[i + 1] != key[i + 1]) return false;
      i += 2;
      continue;
    }
    uint8_t k = uint8_t(key[i]);
    if (caseInsensitive ? Fold.Map[v] != Fold.Map[k] : v != k) return false;
    ++i;
  }
  return true;
}

std::optional<uint32_t> FindFirstMatch(const RecordStore& store, const FieldDesc& field, size_t fieldIndex,
                                       std::string_view key, uint8_t options, const TFormatSettings& fs,
                                       const Order* order, LargeArray<uint64_t>& marks) {
  const Column& c = store.At(fieldIndex);
  auto scanFixed = [&](auto equal) { return ScanFixed(c, order, marks, equal); };
  switch (field.Type) {
    case FieldType::String:
    case FieldType::WideString:
      return FindText(c, key, options, order, marks);
    case FieldType::Int: {
      int64_t k;
      if (!TryStrToInt64(key, k)) BadKey(rtlconsts::SInvalidInteger, key);
      return scanFixed([&](uint32_t r) { return c.Int(r) == k; });
    }
    case FieldType::UInt: {
      uint64_t k;
      int64_t signedKey;
      if (!TryStrToUInt64(key, k)) {
        if (!TryStrToInt64(key, signedKey)) BadKey(rtlconsts::SInvalidInteger, key);
        return std::nullopt;  // a negative key: no unsigned value equals it
      }
      return scanFixed([&](uint32_t r) { return c.UInt(r) == k; });
    }
    case FieldType::Bool: {
      bool k;
      if (!TryStrToBool(key, k)) BadKey(rtlconsts::SInvalidBoolean, key);
      return scanFixed([&](uint32_t r) { return (c.Int(r) != 0) == k; });
    }
    case FieldType::Float: {
      double k;
      if (!TryStrToFloat(key, k, fs)) BadKey(rtlconsts::SInvalidFloat, key);
      if (field.Size == 4) k = double(float(k));
      return scanFixed([&](uint32_t r) { return c.Float(r) == k; });
    }
    case FieldType::Currency: {
      TCurrency k;
      if (!TryStrToCurr(key, k, fs)) BadKey(rtlconsts::SInvalidCurrency, key);
      return scanFixed([&](uint32_t r) { return CurrFromDouble(c.Float(r)) == k; });
    }
    case FieldType::BCD: {
      auto k = CanonicalDecimal(key, fs.DecimalSeparator, 0);
      if (!k) BadKey(rtlconsts::SInvalidBcd, key);
      return scanFixed([&](uint32_t r) { return CompareDecimal(c.Bytes(r), *k) == 0; });
    }
    case FieldType::Date: {
      int64_t k = DayNumberFromDate(StrToDate(key, fs));
      return scanFixed([&](uint32_t r) { return c.Int(r) == k; });
    }
    case FieldType::Time: {
      int64_t k = MSecsOfDay(StrToTime(key, fs));
      return scanFixed([&](uint32_t r) { return c.Int(r) == k; });
    }
    case FieldType::DateTime: {
      double k = double(MsOf(StrToDateTime(key, fs)));
      return scanFixed([&](uint32_t r) { return c.Float(r) == k; });
    }
    case FieldType::SQLTimeStamp: {
      TDateTime dt;
      if (!TryStrToDateTime(key, dt, fs)) throw EConvertError(rtlconsts::SCouldNotParseTimeStamp);
      double k = double(MsOf(dt));
      return scanFixed([&](uint32_t r) { return c.Float(r) == k; });
    }
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::Nested:
      break;
  }
  throw EDatabaseError(Format(rtlconsts::SFieldUnsupportedType, {field.Name}));
}

}  // namespace engine
