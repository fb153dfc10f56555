// Stable sorting of (key, row) entries by their keys: least significant
// digit first, as many passes of up to 11 bits as the keys' width needs,
// none for a digit that all keys share; linear in the entries.
//
// Entries come in two layouts. Packed: key and row in one 64-bit word, the
// row in the low bits, when both fit; half the memory to touch and move.
// Wide: a 64-bit key beside the row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/LargeArray.h"

namespace engine {

struct SortEntry {
  uint64_t Key;
  uint32_t Row;
};

// Each layout names where the key lies in a 64-bit word of the entry
// (Word), which the passes take their digits from.
struct WideLayout {
  using Entry = SortEntry;
  Entry Make(uint64_t key, uint32_t row) const { return {key, row}; }
  uint64_t Key(const Entry& e) const { return e.Key; }
  uint32_t Row(const Entry& e) const { return e.Row; }
  uint64_t Word(const Entry& e) const { return e.Key; }
  unsigned Shift() const { return 0; }
};

struct PackedLayout {
  using Entry = uint64_t;
  unsigned RowBits;  // the low bits, wide enough for the largest row number
  Entry Make(uint64_t key, uint32_t row) const { return key << RowBits | row; }
  uint64_t Key(Entry e) const { return e >> RowBits; }
  uint32_t Row(Entry e) const { return uint32_t(e & ((uint64_t(1) << RowBits) - 1)); }
  uint64_t Word(Entry e) const { return e; }
  unsigned Shift() const { return RowBits; }
};

namespace radix {
constexpr unsigned MaxDigitBits = 11;
// Below this many entries a comparison sort costs less than the counts.
constexpr size_t From = 512;
}  // namespace radix

template <typename Layout>
bool IsSortedByKey(const Layout& l, const LargeArray<typename Layout::Entry>& entries) {
  for (size_t i = 1; i < entries.size(); ++i)
    if (l.Key(entries[i]) < l.Key(entries[i - 1])) return false;
  return true;
}

// Puts entries whose keys never rise (a column sorted the other way) into
// the stable ascending order: reversed, then each run of equal keys turned
// back. False, with the entries untouched, when some key rises.
template <typename Layout>
bool ReverseIfDescending(const Layout& l, LargeArray<typename Layout::Entry>& entries) {
  size_t n = entries.size();
  for (size_t i = 1; i < n; ++i)
    if (l.Key(entries[i]) > l.Key(entries[i - 1])) return false;
  std::reverse(entries.begin(), entries.end());
  for (size_t start = 0; start < n;) {
    size_t end = start + 1;
    while (end < n && l.Key(entries[end]) == l.Key(entries[start])) ++end;
    std::reverse(entries.begin() + start, entries.begin() + end);
    start = end;
  }
  return true;
}

// Sorts `entries`, which come in row order, by the low `bits` bits of their
// keys (higher bits must be zero), keeping equal keys in row order; `spare`
// is room of the same kind, left in any state.
template <typename Layout>
void RadixSort(const Layout& l, LargeArray<typename Layout::Entry>& entries,
               LargeArray<typename Layout::Entry>& spare, unsigned bits) {
  using Entry = typename Layout::Entry;
  size_t n = entries.size();
  if (n < 2 || bits == 0) return;
  if (n < radix::From) {
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return l.Key(a) < l.Key(b); });
    return;
  }
  unsigned passes = (bits + radix::MaxDigitBits - 1) / radix::MaxDigitBits;
  unsigned width = (bits + passes - 1) / passes;
  size_t buckets = size_t(1) << width;
  uint64_t mask = buckets - 1;
  unsigned base = l.Shift();
  // Every pass's counts in one read of the keys.
  std::vector<uint32_t> counts(passes * buckets, 0);
  for (const Entry& e : entries) {
    uint64_t word = l.Word(e);
    for (unsigned p = 0; p < passes; ++p) ++counts[p * buckets + ((word >> (base + p * width)) & mask)];
  }
  spare.resize_for_overwrite_as_written(n);
  Entry* from = entries.data();
  Entry* to = spare.data();
  for (unsigned p = 0; p < passes; ++p) {
    uint32_t* count = &counts[p * buckets];
    if (*std::max_element(count, count + buckets) == n) continue;  // every key has this digit
    uint32_t next = 0;
    for (size_t b = 0; b < buckets; ++b) {
      uint32_t c = count[b];
      count[b] = next;
      next += c;
    }
    unsigned shift = base + p * width;
    for (size_t i = 0; i < n; ++i) {
      const Entry& e = from[i];
      to[count[(l.Word(e) >> shift) & mask]++] = e;
    }
    std::swap(from, to);
  }
  if (from != entries.data()) std::swap(entries, spare);
}

}  // namespace engine
