// Plain rows of a long stretch decoded in chunks on several threads: one
// pass over the rows finds where each chunk starts and how many arena bytes
// come before it (BinaryRowSplit.h), the arenas are sized once on the
// calling thread, and the chunks are decoded each into its own part of the
// room (ChunkThreads.h). The columns end up as the one-thread loop leaves
// them, byte for byte; only the arenas' spare room may differ.
#include "engine/BinaryPlainRows.h"

#include <thread>

#include "engine/BinaryRowSplit.h"
#include "engine/ChunkThreads.h"

namespace engine {

RowThreads RowThreads::Machine() {
  RowThreads machine;
  machine.Threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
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
  Finish(in, p, r);
  return r;
}

uint32_t PlainRows::ReadInChunks(const uint8_t*& p, const uint8_t* limit, uint32_t first, uint32_t end,
                                 std::vector<uint8_t>& status, const RowThreads& threads) {
  const size_t n = Steps_.size();
  std::vector<Step> sizing = Steps_;
  std::vector<size_t> arenaAt;  // at each chunk's start and at the end, per field
  RowSplit split = SplitRows(
      p, first, end, threads.ChunkRows,
      [&](const uint8_t* row, uint32_t r) { return Row<Pass::Size>(sizing.data(), row, limit, r); },
      [&] {
        for (const Step& s : sizing) arenaAt.push_back(s.ArenaUsed);
      });
  // The split ends where the one-thread loop would stop for the row's
  // length: at the first row here, nothing is taken.
  if (split.Chunks() == 0) return first;

  const size_t* needed = &arenaAt[split.Chunks() * n];
  for (size_t k = 0; k < n; ++k) {
    Step& s = Steps_[k];
    if (!s.Width && needed[k] > s.ArenaCapacity)
      s.Arena = s.Target->GrowArena(s.ArenaUsed, needed[k] - s.ArenaUsed, s.ArenaCapacity);
  }
  std::vector<Step> chunkSteps;
  chunkSteps.reserve(split.Chunks() * n);
  for (size_t c = 0; c < split.Chunks(); ++c)
    for (size_t k = 0; k < n; ++k) {
      Step s = Steps_[k];
      s.ArenaUsed = arenaAt[c * n + k];
      s.ArenaCapacity = arenaAt[(c + 1) * n + k];
      chunkSteps.push_back(s);
    }
  std::vector<uint32_t> taken(split.Chunks());
  std::vector<const uint8_t*> stoppedAt(split.Chunks());
  size_t base = status.size();
  status.resize(base + (split.End() - first));

  RunChunks(split.Chunks(), threads.Threads, [&](size_t c) {
    Step* steps = &chunkSteps[c * n];
    const uint8_t* q = split.Start[c];
    uint32_t r = split.First[c];
    for (; r < split.First[c + 1]; ++r) {
      const uint8_t* next = Row<Pass::DecodeInRoom>(steps, q, limit, r);
      if (!next) break;
      status[base + (r - first)] = *q;
      q = next;
    }
    taken[c] = r;
    stoppedAt[c] = q;
    return r == split.First[c + 1];
  });

  size_t c = 0;
  while (c < split.Chunks() && taken[c] == split.First[c + 1]) ++c;
  if (c < split.Chunks()) {
    status.resize(base + (taken[c] - first));
    p = stoppedAt[c];
    return taken[c];
  }
  for (size_t k = 0; k < n; ++k) Steps_[k].ArenaUsed = needed[k];
  p = split.Start.back();
  return split.End();
}

}  // namespace binary
}  // namespace engine
