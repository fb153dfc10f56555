// Loading as the program loads: TClientDataSet::LoadFromFile (read the file
// whole, the engine takes the packet, fields are made), against reading the
// file into a reused buffer with a checksum (binary) and against pugixml
// alone parsing the same bytes (XML). The load rounds run in a child
// process, and each memory probe in one of its own, so that the memory
// state of the parent (tables, SQLite) does not colour them.
#pragma once

#include <string>
#include <vector>

#include "bench/Rounds.h"

namespace bench {

// In the child: the interleaved load rounds, printed one figure a line.
int RunLoadRounds(const std::string& binary, const std::string& xml, int rounds);
// One load as the program's start does it, the engine library included;
// prints its wall-clock seconds and the record count (bench/startup_bench.py).
int RunLoadOnce(const std::string& file);
// In the child: resident and peak memory around one load, printed; the
// engine library is loaded before.
int RunMemoryProbe(const std::string& file);

// In the child: resident memory around a re-read of a loaded table sorted
// descending, printed; the engine library is loaded before.
int RunReReadMemoryProbe(const std::string& file);

// In the child: the process's resident size after a load and a sort as the
// program makes them, then after each of `rereads` re-reads, printed; no
// memory is trimmed, as in the program.
int RunReReadsProbe(const std::string& file, int rereads);

// In the parent: runs this executable as a child. With `reuseMemory`,
// malloc keeps every freed block for reuse (no mmap, no trimming), so that
// first use of fresh memory leaves the figures.
Figures LoadRounds(const std::string& self, const std::string& binary,
                                          const std::string& xml, int rounds, bool reuseMemory);

struct MemoryFigures {
  double FileBytes = 0;
  double AddedAfterLoad = 0;  // resident bytes the loaded table adds, the file's block released
  double PeakAdded = 0;       // the highest resident size during the load, above the start
};
MemoryFigures MemoryProbe(const std::string& self, const std::string& file);

struct ReReadMemoryFigures {
  double FileBytes = 0;
  double Table = 0;       // resident bytes the sorted table adds
  double PeakAdded = 0;   // the highest resident size during the re-read, above the start
  double AddedAfter = 0;  // resident bytes added once the old table is gone
};
ReReadMemoryFigures ReReadMemoryProbe(const std::string& self, const std::string& file);

// The resident sizes RunReReadsProbe prints: after the load, then after
// each re-read.
std::vector<double> ReReadsProbe(const std::string& self, const std::string& file, int rereads);

}  // namespace bench
