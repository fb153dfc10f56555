// How many processors this process may run on; one side per platform.
#pragma once

// The processors the process is allowed (its affinity), which on a shared
// machine are fewer than the hardware has; at least 1.
unsigned ProcessorsAvailable();

// The most threads that one piece of work is shared among. Past four, both
// the decode of a packet's rows (figures in engine/BinaryRowThreads.h) and
// the mapping ahead of a large block's pages gain nothing: the threads only
// contend for memory.
inline constexpr unsigned MostThreadsPerJob = 4;

// The threads worth sharing one piece of work among.
inline unsigned ThreadsPerJob() {
  unsigned available = ProcessorsAvailable();
  return available < MostThreadsPerJob ? available : MostThreadsPerJob;
}
