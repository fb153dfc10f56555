// Cutting the rows of an XML packet into pieces (XmlRowPieces.h).
#include "engine/XmlRowPieces.h"

#include <algorithm>
#include <cstring>

#include "rtl/Processors.h"

namespace engine {

XmlRowThreads XmlRowThreads::Machine() {
  XmlRowThreads machine;
  machine.Threads = ThreadsPerJob();
  return machine;
}

size_t XmlRowThreads::PieceBytesFor(size_t rowBytes) const {
  // The outer min lets a PieceBytes below LeastPieceBytes win; Threads of 0 counts as 1, avoiding
  // a division by zero. With 4 threads, 64 MiB of rows give 2 MiB pieces.
  return std::min(PieceBytes, std::max(LeastPieceBytes, rowBytes / (size_t(PiecesPerThread) * std::max(Threads, 1u))));
}

std::vector<const char*> RowPieceBorders(const char* begin, const char* end, size_t pieceBytes) {
  std::vector<const char*> borders{begin};
  const char* at = begin;
  // A size of 0 yields one piece; searching from `at` itself would find the same '<' forever.
  while (pieceBytes > 0 && size_t(end - at) > pieceBytes) {
    const void* next = std::memchr(at + pieceBytes, '<', size_t(end - at) - pieceBytes);
    // With no later '<', the rest stays in the last piece.
    if (!next) break;
    at = static_cast<const char*>(next);
    borders.push_back(at);
  }
  borders.push_back(end);
  return borders;
}

}  // namespace engine
