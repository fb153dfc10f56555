// Plain rows of a long stretch decoded in chunks on several threads: the
// calling thread steps over the rows, finding where each chunk starts and
// how many arena bytes come before it (BinaryRowSplit.h), makes room for
// them, and hands the chunk to the helpers (ChunkThreads.h), which decode
// it into its own part of the room while the next is found. The columns end
// up as the one-thread loop leaves them, byte for byte; only the arenas'
// spare room may differ.
//
// Who owns what while the helpers run (ReadInChunks):
//   what                          calling thread             decoding thread
//   chunk list, its size          sizes it before any        -
//                                 thread starts
//   chunk c's rows and start,     writes them, then hands    reads them once c is
//   chunk c's steps               c over (Publish)           taken
//   chunk c's Taken, StoppedAt    reads them after Finish    writes them
//   rows' status bytes, sized     reads them after Finish    writes those of
//   before any thread starts                                 chunk c's rows
//   chunk c's part of an arena    -                          writes it
//   arenas themselves (Steps_)    grows one only after       -
//                                 Drain: no chunk running
//   the packet's bytes            steps over them; lets go   reads those of
//                                 the pages below the first  chunk c's rows
//                                 chunk not run (RanBelow)
// Each hand-over goes through ChunkThreads' lock: Publish gives chunks
// below the count to the helpers, Drain and Finish give back every chunk
// handed over.
#include "engine/BinaryPlainRows.h"

#include <cassert>

#include "engine/BinaryRowSplit.h"
#include "engine/ChunkThreads.h"
#include "rtl/Processors.h"

namespace engine {

RowThreads RowThreads::Machine() {
  RowThreads machine;
  machine.Threads = ThreadsPerJob();
  return machine;
}

namespace binary {


uint32_t PlainRows::Read(ByteReader& in, uint32_t first, uint32_t end, std::vector<uint8_t>& status,
                         const RowThreads& threads) {
  if (threads.Threads <= 1 || end - first < threads.MinRows) return Read(in, first, end, status);
  Place(first, end);
  const uint8_t* p = in.At();
  const uint8_t* const limit = in.End();
  // A row with an original is taken alone, as the one-thread loop would:
  // the general reader takes it when it has an unchanged cell, and a chunk
  // decoded past it would be decoded again after it.
  auto original = std::lower_bound(RowsWithOriginal_->begin(), RowsWithOriginal_->end(), first);
  uint32_t r = first;
  while (r < end) {
    while (original != RowsWithOriginal_->end() && *original < r) ++original;
    uint32_t stop = original != RowsWithOriginal_->end() && *original < end ? *original : end;
    uint32_t taken = stop - r < threads.MinRows ? ReadHere(p, limit, r, stop, status)
                                                 : ReadInChunks(p, limit, r, stop, status, threads);
    r = taken;
    if (r < stop || r == end) break;
    r = ReadHere(p, limit, r, r + 1, status);
    if (r == stop) break;
  }
  Finish(in, p, r, end);
  return r;
}

uint32_t PlainRows::ReadInChunks(const uint8_t*& p, const uint8_t* limit, uint32_t first, uint32_t end,
                                 std::vector<uint8_t>& status, const RowThreads& threads) {
  // What each chunk needs, made ready by this thread: its rows, where they
  // start, and its own copy of the steps with its part of each arena.
  struct Chunk {
    uint32_t First, End;
    const uint8_t* Start;
    uint32_t Taken;             // the first row not taken
    const uint8_t* StoppedAt;   // where that row starts
  };
  const size_t n = Steps_.size();
  const size_t most = (end - first) / threads.ChunkRows + 2;
  // Sized before the helpers start and never resized while they run: a
  // helper indexes the list while this thread fills in the next chunk.
  std::vector<Chunk> chunks(most);
  size_t made = 0;
  std::vector<Step> chunkSteps(most * n);
  std::vector<Step> sizing = Steps_;
  size_t base = status.size();
  status.resize(base + (end - first));

  ChunkThreads pool(threads.Threads, [&](size_t c) {
    Chunk& chunk = chunks[c];
    Step* steps = &chunkSteps[c * n];
    const uint8_t* q = chunk.Start;
    uint32_t r = chunk.First;
    for (; r < chunk.End; ++r) {
      const uint8_t* next = Row<Pass::DecodeInRoom>(steps, q, limit, r);
      if (!next) break;
      status[base + (r - first)] = *q;
      q = next;
    }
    chunk.Taken = r;
    chunk.StoppedAt = q;
    return r == chunk.End;
  });

  // This thread steps over each chunk's rows, then hands it over. Where it
  // cannot step further the one-thread loop would stop too, for the row's
  // length.
  uint32_t r = first;
  while (r < end && !pool.Stopped()) {
    assert(made < most);
    Step* steps = &chunkSteps[made * n];
    for (size_t k = 0; k < n; ++k) steps[k].ArenaUsed = sizing[k].ArenaUsed;
    const uint8_t* start = p;
    uint32_t stop = StepOver(p, r, ChunkEnd(r, end, threads.ChunkRows),
                             [&](const uint8_t* row, uint32_t i) { return Row<Pass::Size>(sizing.data(), row, limit, i); });
    if (stop == r) break;
    // The file's pages before the first chunk not yet decoded are let go;
    // stepping far ahead of the decoding waits for it, so that few pages
    // are in between.
    size_t decoded = pool.RanBelow();
    const uint8_t* done = decoded < made ? chunks[decoded].Start : start;
    if (size_t(start - done) > Pages_->MostAhead()) {
      pool.Drain();
      done = start;
    }
    Pages_->Reached(p, done);
    for (size_t k = 0; k < n; ++k) {
      Step& s = Steps_[k];
      // Growing moves the arena: only once every chunk handed over is done.
      if (!s.Width && !s.Numbers && s.OneLength == NotUniform && sizing[k].ArenaUsed > s.ArenaCapacity) {
        pool.Drain();
        s.Arena = s.Target->GrowArena(steps[k].ArenaUsed, sizing[k].ArenaUsed - steps[k].ArenaUsed, s.ArenaCapacity);
      }
      size_t from = steps[k].ArenaUsed;
      steps[k] = s;
      steps[k].ArenaUsed = from;
      steps[k].ArenaCapacity = sizing[k].ArenaUsed;
      steps[k].Lengths = Column::NoValueYet;
    }
    // A piece of rows a chunk: its decoding thread numbers them alone.
    NewPieces(steps, r);
    chunks[made++] = {r, stop, start, r, start};
    pool.Publish(made);
    const uint32_t chunkFirst = r;
    r = stop;
    if (stop < ChunkEnd(chunkFirst, end, threads.ChunkRows)) break;
  }
  pool.Finish();

  for (size_t c = 0; c < made; ++c)
    if (const Chunk& chunk = chunks[c]; chunk.Taken < chunk.End) {
      status.resize(base + (chunk.Taken - first));
      p = chunk.StoppedAt;
      return chunk.Taken;
    }
  for (size_t k = 0; k < n; ++k) {
    Steps_[k].ArenaUsed = sizing[k].ArenaUsed;
    for (size_t c = 0; c < made; ++c) Steps_[k].Lengths = Column::BothLengths(Steps_[k].Lengths, chunkSteps[c * n + k].Lengths);
  }
  status.resize(base + (r - first));
  return r;
}

}  // namespace binary
}  // namespace engine
