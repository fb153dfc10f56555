// Where each chunk of a stretch of binary rows starts. Rows differ in
// length, so one pass steps over them, reading only what says how long
// each is; the chunks can then be decoded apart, each into room set aside
// for it.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

namespace engine::binary {

struct RowSplit {
  // Each chunk's first row, then the row the pass ended at; chunk i holds
  // rows First[i] up to First[i + 1].
  std::vector<uint32_t> First;
  std::vector<const uint8_t*> Start;  // where each of those rows starts
  size_t Chunks() const { return First.size() - 1; }
  uint32_t End() const { return First.back(); }
};

// Splits rows `first` up to `end`, starting at `p`, into chunks that end
// on multiples of `chunkRows`, itself a multiple of 64 so that no two
// chunks share a word of null bits. `step(p, r)` returns where row r ends,
// or null when it cannot tell, where the pass ends. `note()` is called at
// every chunk's start and at the end, in order, for the caller to take
// what it counts along the way.
template <typename Step, typename Note>
RowSplit SplitRows(const uint8_t* p, uint32_t first, uint32_t end, uint32_t chunkRows, Step step, Note note) {
  assert(chunkRows > 0 && chunkRows % 64 == 0);
  RowSplit split;
  auto mark = [&](uint32_t r) {
    split.First.push_back(r);
    split.Start.push_back(p);
    note();
  };
  mark(first);
  for (uint32_t r = first; r < end;) {
    uint32_t border = uint32_t(std::min<uint64_t>(end, (uint64_t(r) / chunkRows + 1) * chunkRows));
    for (; r < border; ++r) {
      const uint8_t* next = step(p, r);
      if (!next) {
        if (r != split.End()) mark(r);
        return split;
      }
      p = next;
    }
    mark(r);
  }
  return split;
}

}  // namespace engine::binary
