// Counting sort by distinct values, with its own small hash table of the
// values seen (open addressing over views into the column's arena).
#include "engine/DistinctValues.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine {

namespace {

constexpr uint32_t SampleSize = 2048;
// A sample with more distinct values than this is many-valued.
constexpr uint32_t FewInSample = SampleSize / 4;
constexpr uint32_t NoGroup = UINT32_MAX;

// An empty value may have no bytes at all behind it (a null pointer).
uint64_t Load(const char* p, size_t n) {
  uint64_t v = 0;
  if (n > 0) std::memcpy(&v, p, n);
  return v;
}

uint64_t Mix(uint64_t h) {
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

uint64_t Hash(std::string_view v) {
  const char* p = v.data();
  size_t n = v.size();
  uint64_t h = n * 0x9E3779B97F4A7C15ull;
  if (n < 8) return Mix(h ^ Load(p, n));
  for (size_t i = 0; i + 8 < n; i += 8) h = Mix(h ^ Load(p + i, 8));
  return Mix(h ^ Load(p + n - 8, 8));
}

// Value -> group number, growing by doubling while at most half full.
class ValueTable {
 public:
  explicit ValueTable(size_t limit) : Limit_(limit) { Slots_.assign(1024, NoGroup); }

  // The group of `v`, a new one if unseen; NoGroup once more than the
  // limit's worth of values were seen.
  uint32_t GroupOf(std::string_view v) {
    size_t mask = Slots_.size() - 1;
    for (size_t i = Hash(v) & mask;; i = (i + 1) & mask) {
      uint32_t g = Slots_[i];
      if (g == NoGroup) break;
      if (Values_[g] == v) return g;
    }
    if (Values_.size() == Limit_) return NoGroup;
    uint32_t g = uint32_t(Values_.size());
    Values_.push_back(v);
    if (Values_.size() * 2 > Slots_.size()) Rehash();
    else Place(g);
    return g;
  }
  const std::vector<std::string_view>& Values() const { return Values_; }

 private:
  void Place(uint32_t g) {
    size_t mask = Slots_.size() - 1;
    size_t i = Hash(Values_[g]) & mask;
    while (Slots_[i] != NoGroup) i = (i + 1) & mask;
    Slots_[i] = g;
  }
  void Rehash() {
    Slots_.assign(Slots_.size() * 2, NoGroup);
    for (uint32_t g = 0; g < Values_.size(); ++g) Place(g);
  }

  size_t Limit_;
  std::vector<uint32_t> Slots_;
  std::vector<std::string_view> Values_;
};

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
    uint32_t g = table.GroupOf(c.Bytes(r));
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

}  // namespace engine
