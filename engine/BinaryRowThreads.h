// How many threads decode the plain rows of a binary packet, and in what
// pieces: the machine's choice, or one a test forces.
#pragma once

#include <cstdint>

namespace engine {

// Figures measured on packets of 9 fields, 5 of them text, about 93 bytes a
// row: one thread steps over the rows (what they depend on, the chain of
// text lengths, cannot be shared), and two or three decode what it hands
// over. With a fourth the decode waits on the stepping alone; with more
// they only contend for memory (hence rtl's MostThreadsPerJob). 100k rows
// decode as fast either way, 200k a sixth faster on threads, 1M and 4M
// about half again as fast. Chunks of 8192 rows cost more in hand-overs
// than they gain in balance from 1M rows.
struct RowThreads {
  static constexpr uint32_t MachineMinRows = 131072;

  unsigned Threads = 1;               // at most, this one among them; 1: this one alone
  uint32_t ChunkRows = 16384;         // rows handed over at a time, a multiple of 64
  uint32_t MinRows = MachineMinRows;  // a stretch of fewer rows stays on this thread

  // The processors the process may use, at most MostThreadsPerJob.
  static RowThreads Machine();
  // The one-thread decode.
  static RowThreads One() { return {}; }
};

}  // namespace engine
