// Where each chunk of a stretch of binary rows starts. Rows differ in
// length, so the calling thread steps over them, reading only what says
// how long each is, and hands each chunk over as soon as it knows where the
// next starts.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace engine::binary {

// Where the chunk holding row `r` ends: at the next multiple of
// `chunkRows`, itself a multiple of 64 so that no two chunks share a word
// of null bits, or at `end`.
inline uint32_t ChunkEnd(uint32_t r, uint32_t end, uint32_t chunkRows) {
  assert(chunkRows > 0 && chunkRows % 64 == 0);
  return uint32_t(std::min<uint64_t>(end, (uint64_t(r) / chunkRows + 1) * chunkRows));
}

// Steps from row `r`, starting at `p`, to row `border`; `step(p, r)`
// returns where row r ends, or null when it cannot tell. Returns the row
// it stopped at, `p` at its start.
template <typename Step>
uint32_t StepOver(const uint8_t*& p, uint32_t r, uint32_t border, Step step) {
  for (; r < border; ++r) {
    const uint8_t* next = step(p, r);
    if (!next) break;
    p = next;
  }
  return r;
}

}  // namespace engine::binary
