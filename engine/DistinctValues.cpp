// Counting sort by distinct values, numbered by a small hash table of the
// values seen.
#include "engine/DistinctValues.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/ValueTable.h"

namespace engine {

namespace {

constexpr uint32_t SampleSize = 2048;
// A sample with more distinct values than this is many-valued.
constexpr uint32_t FewInSample = SampleSize / 4;
constexpr uint32_t NoGroup = ValueTable::None;

}  // namespace

bool LooksFewValued(const Column& c) {
  uint32_t n = c.Count();
  if (n <= SampleSize) return true;
  std::vector<std::string_view> sample;
  sample.reserve(SampleSize);
  for (uint32_t i = 0; i < SampleSize; ++i) {
    uint32_t r = uint32_t(uint64_t(i) * n / SampleSize);
    if (!c.IsNull(r)) sample.push_back(c.Bytes(r));
  }
  std::sort(sample.begin(), sample.end());
  return size_t(std::unique(sample.begin(), sample.end()) - sample.begin()) <= FewInSample;
}

bool SortByDistinctValues(const Column& c, bool descending, LargeArray<uint32_t>& groups,
                          LargeArray<uint32_t>& rows) {
  uint32_t n = c.Count();
  // Bounded so that a sample that misled costs little.
  ValueTable table(std::max<size_t>(256, std::min<size_t>(n / 16, 65536)));
  groups.resize_for_overwrite(n);
  uint32_t nulls = 0;
  for (uint32_t r = 0; r < n; ++r) {
    if (c.IsNull(r)) {
      groups[r] = NoGroup;
      ++nulls;
      continue;
    }
    uint32_t g = table.NumberOf(c.Bytes(r));
    if (g == NoGroup) return false;
    groups[r] = g;
  }
  const std::vector<std::string_view>& values = table.Values();
  std::vector<uint32_t> byValue(values.size());
  for (uint32_t g = 0; g < byValue.size(); ++g) byValue[g] = g;
  std::sort(byValue.begin(), byValue.end(), [&](uint32_t a, uint32_t b) {
    return descending ? values[b] < values[a] : values[a] < values[b];
  });
  // next[g]: where the next record of group g goes; nulls take the first
  // or the last places.
  std::vector<uint32_t> count(values.size(), 0), next(values.size());
  for (uint32_t r = 0; r < n; ++r)
    if (groups[r] != NoGroup) ++count[groups[r]];
  uint32_t place = descending ? 0 : nulls;
  for (uint32_t g : byValue) {
    next[g] = place;
    place += count[g];
  }
  rows.resize_for_overwrite(n);
  uint32_t nextNull = descending ? n - nulls : 0;
  for (uint32_t r = 0; r < n; ++r) {
    uint32_t g = groups[r];
    rows[g == NoGroup ? nextNull++ : next[g]++] = r;
  }
  return true;
}

void SortByCodes(const Column& c, bool descending, LargeArray<uint32_t>& rows) {
  uint32_t n = c.Count(), codes = c.CodeCount();
  // Code 0, the null records, comes first ascending and last descending;
  // the other codes are in their values' order already.
  std::vector<uint32_t> next(codes, 0);
  const char* data = c.FixedData();
  bool narrow = c.CodeWidth() == 1;
  if (narrow) {
    for (uint32_t r = 0; r < n; ++r) ++next[uint8_t(data[r])];
  } else {
    for (uint32_t r = 0; r < n; ++r) ++next[c.Code(r)];
  }
  uint32_t place = 0;
  auto take = [&](uint32_t code) {
    uint32_t count = next[code];
    next[code] = place;
    place += count;
  };
  if (!descending) take(0);
  for (uint32_t i = 1; i < codes; ++i) take(descending ? codes - i : i);
  if (descending) take(0);
  rows.resize_for_overwrite(n);
  uint32_t* out = rows.data();
  if (narrow) {
    for (uint32_t r = 0; r < n; ++r) out[next[uint8_t(data[r])]++] = r;
  } else {
    for (uint32_t r = 0; r < n; ++r) out[next[c.Code(r)]++] = r;
  }
}

}  // namespace engine
