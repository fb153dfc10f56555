// How the rows of a large XML packet are shared among threads: the text
// between <ROWDATA> and </ROWDATA> is cut into pieces at row starts, and
// each piece is read on a thread of its own into a store of its own.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Figures measured on packets of 9 fields, 5 of them text, about 185 bytes
// a row, on 4 threads: reading in place costs about a quarter of a
// microsecond a row on one thread; in pieces of a megabyte 20k rows read a
// third faster, 100k rows about twice as fast, and 1M rows, in pieces of
// about 6 MiB, two and a half times as fast. Each thread takes several
// pieces, so that all keep busy to the end on a machine whose other work
// slows one of them: four pieces of 1M rows, one a thread, read a third
// slower than 23.
struct XmlRowThreads {
  static constexpr size_t MachineMinBytes = size_t(2) << 20;
  static constexpr size_t LeastPieceBytes = size_t(1) << 20;
  static constexpr unsigned PiecesPerThread = 8;

  unsigned Threads = 1;                 // at most, this one among them; 1: this one alone
  size_t PieceBytes = size_t(8) << 20;  // bytes of rows a piece holds at most, about
  size_t MinBytes = MachineMinBytes;    // fewer bytes of rows are read on this thread alone

  // The processors the process may use, at most MostThreadsPerJob.
  static XmlRowThreads Machine();
  // The one-thread read.
  static XmlRowThreads One() { return {}; }

  // The bytes of a piece of `rowBytes` bytes of rows: PiecesPerThread
  // pieces a thread, of at least LeastPieceBytes and at most PieceBytes.
  size_t PieceBytesFor(size_t rowBytes) const;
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
