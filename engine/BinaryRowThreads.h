// How many threads decode the plain rows of a binary packet, and in what
// pieces: the machine's choice, or one a test forces.
#pragma once

#include <cstdint>

namespace engine {

struct RowThreads {
  // Below this many rows the split and the threads' start cost more than
  // the decode they share.
  static constexpr uint32_t MachineMinRows = 65536;

  unsigned Threads = 1;          // at most; 1: the calling thread alone
  uint32_t ChunkRows = 16384;    // rows a thread takes at a time, a multiple of 64
  uint32_t MinRows = MachineMinRows;  // fewer rows stay on the calling thread

  // The hardware's threads, at most 8: beyond them the rows come no faster
  // than memory gives their bytes.
  static RowThreads Machine();
  // The one-thread decode.
  static RowThreads One() { return {}; }
};

}  // namespace engine
