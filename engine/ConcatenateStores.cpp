// Joining stores read in pieces (ConcatenateStores.h). The room for all the
// records is taken once, its pages unmapped; each piece is then copied by
// one thread, which maps the pages it writes (so that the first touch of
// fresh memory, the dearer part, is shared too) and frees the piece. The
// null bits, a bit a record, are merged on this thread: a piece seldom
// starts on a word of its own, and they are a sixty-fourth of the records.
#include "engine/ConcatenateStores.h"

#include <cassert>
#include <cstring>

#include "engine/ChunkThreads.h"
#include "engine/LargeArray.h"
#include "engine/PacketError.h"

namespace engine {

namespace {

// Where each piece's records and arena bytes start in the joined column.
struct PieceStart {
  uint32_t Row = 0;
  size_t Arena = 0;
};

void OrNullBits(const Column& piece, uint32_t firstRow, uint64_t* nulls) {
  const unsigned shift = firstRow & 63;
  uint64_t* to = nulls + firstRow / 64;
  for (uint32_t w = 0; w < (piece.Count() + 63) / 64; ++w) {
    const uint64_t bits = piece.NullWord(w);
    to[w] |= bits << shift;
    if (shift && (bits >> (64 - shift))) to[w + 1] |= bits >> (64 - shift);
  }
}

void CopyPiece(const Column& piece, const PieceStart& start, const Column::Place& into, uint8_t width) {
  const uint32_t rows = piece.Count();
  if (rows == 0) return;
  if (width) {
    char* to = into.Fixed + size_t(start.Row) * width;
    largeblock::MapAhead(to, size_t(rows) * width);
    std::memcpy(to, piece.FixedData(), size_t(rows) * width);
    return;
  }
  uint32_t* offsets = into.Offsets + start.Row + 1;
  largeblock::MapAhead(offsets, size_t(rows) * sizeof(uint32_t));
  const uint32_t* from = piece.Offsets() + 1;
  const auto base = uint32_t(start.Arena);
  for (uint32_t r = 0; r < rows; ++r) offsets[r] = base + from[r];
  largeblock::MapAhead(into.Arena + start.Arena, piece.ArenaSize());
  if (piece.ArenaSize()) std::memcpy(into.Arena + start.Arena, piece.Arena(), piece.ArenaSize());
}

}  // namespace

RecordStore ConcatenateStores(const std::vector<FieldDesc>& fields, std::vector<RecordStore>& pieces,
                              unsigned threads) {
  const size_t columns = fields.size();
  // starts[k * columns + c]: piece k's first record and arena byte in column c.
  std::vector<PieceStart> starts(pieces.size() * columns);
  std::vector<size_t> arenaBytes(columns, 0);
  // What the pieces tell together of each column's lengths (OneLength).
  std::vector<uint32_t> lengths(columns, Column::NoValueYet);
  size_t rows = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    for (size_t c = 0; c < columns; ++c) {
      const Column& column = pieces[k].At(c);
      assert(column.Shape() == ValueShape::Spread);
      starts[k * columns + c] = {uint32_t(rows), arenaBytes[c]};
      arenaBytes[c] += column.ArenaSize();
      lengths[c] = Column::BothLengths(lengths[c], column.OneLength());
    }
    rows += pieces[k].RowCount();
  }
  assert(rows <= UINT32_MAX);
  for (size_t bytes : arenaBytes)
    if (bytes > UINT32_MAX) ThrowPacketError("the text and binary values of one field exceed 4 GiB");

  RecordStore joined(fields);
  std::vector<Column::Place> places;
  places.reserve(columns);
  for (size_t c = 0; c < columns; ++c) {
    Column& column = joined.At(c);
    places.push_back(column.PlaceRowsUnmapped(uint32_t(rows), arenaBytes[c]));
    uint64_t* nulls = places.back().Nulls;
    std::memset(nulls, 0, (rows + 63) / 64 * sizeof(uint64_t));
    for (size_t k = 0; k < pieces.size(); ++k) OrNullBits(pieces[k].At(c), starts[k * columns + c].Row, nulls);
    if (column.IsVariable()) places.back().Offsets[0] = 0;
  }

  ChunkThreads pool(threads, [&](size_t k) {
    for (size_t c = 0; c < columns; ++c)
      CopyPiece(pieces[k].At(c), starts[k * columns + c], places[c], joined.At(c).Width());
    // The records exist twice only a piece at a time.
    pieces[k] = RecordStore();
    return true;
  });
  pool.Publish(pieces.size());
  pool.Finish();

  for (size_t c = 0; c < columns; ++c) joined.At(c).CommitRows(uint32_t(rows), arenaBytes[c], lengths[c]);
  return joined;
}

}  // namespace engine
