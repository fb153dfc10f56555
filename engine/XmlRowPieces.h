// How the rows of a large XML packet are shared among threads: the text
// between <ROWDATA> and </ROWDATA> is cut into pieces at row starts, and
// each piece is read on a thread of its own into a store of its own.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Figures measured on packets of 9 fields, 5 of them text, about 185 bytes
// a row: reading in place costs about a quarter of a microsecond a row on
// one thread, so that below a few megabytes of rows the threads' start and
// the joining of the pieces cost more than they gain. Pieces of a few
// megabytes keep every thread busy to the end on a machine whose other
// work slows one of them.
struct XmlRowThreads {
  static constexpr size_t MachineMinBytes = size_t(4) << 20;

  unsigned Threads = 1;                 // at most, this one among them; 1: this one alone
  size_t PieceBytes = size_t(8) << 20;  // bytes of rows a piece holds, about
  size_t MinBytes = MachineMinBytes;    // fewer bytes of rows are read on this thread alone

  // The processors the process may use, at most MostThreadsPerJob.
  static XmlRowThreads Machine();
  // The one-thread read.
  static XmlRowThreads One() { return {}; }
};

// The rows in [begin, end) cut into pieces of about `pieceBytes` each: the
// first piece starts at `begin`, every later one at a '<', and the last
// ends at `end`. Returns where each piece starts, and `end`. In rows of the
// plain shape (XmlRowScanner.h) the only '<' is the one a row starts with,
// so that each piece holds whole rows; where a '<' lies elsewhere the
// rows are not plain, and a piece that ends or starts inside one is not
// read in place.
std::vector<const char*> RowPieceBorders(const char* begin, const char* end, size_t pieceBytes);

}  // namespace engine
