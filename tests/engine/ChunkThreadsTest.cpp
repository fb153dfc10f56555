// Pieces of work handed to helper threads as they are made ready: every
// needed piece runs once, whatever the number of threads (one: no helper at
// all, and the caller must do it all, also while it waits for a drain),
// those after a piece that says so may be skipped, the exception of the
// lowest piece that throws reaches the caller, and the pieces the pool says
// have all run have.
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/ChunkThreads.h"

namespace enginetest {
namespace {

struct PoolCase {
  const char* Name;
  unsigned Threads;
  size_t Pieces;
  size_t LastNeeded;  // the piece that says those after it are not needed; Pieces: none
  size_t Throwing;    // the first of the pieces that throw; Pieces: none
};
void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.Name; }

class ChunkThreadsRun : public testing::TestWithParam<PoolCase> {};

TEST_P(ChunkThreadsRun, EveryNeededPieceOnceAndTheLowestFailureReachesTheCaller) {
  const PoolCase& c = GetParam();
  std::vector<std::atomic<int>> runs(c.Pieces);
  std::vector<std::atomic<bool>> ended(c.Pieces);
  std::string failure;
  try {
    engine::ChunkThreads pool(c.Threads, [&](size_t i) {
      ++runs[i];
      ended[i] = true;
      if (i >= c.Throwing) throw std::runtime_error("piece " + std::to_string(i));
      return i != c.LastNeeded;
    });
    // Made ready a few at a time, with a drain in between, as an arena
    // that grows asks for; the pieces said to have run have ended.
    for (size_t ready = 0; ready < c.Pieces;) {
      ready = std::min(c.Pieces, ready + 3);
      pool.Publish(ready);
      if (ready % 2) pool.Drain();
      size_t ran = pool.RanBelow();
      EXPECT_LE(ran, ready);
      for (size_t i = 0; i < ran; ++i) EXPECT_TRUE(ended[i]) << "piece " << i << " said to have run";
    }
    pool.Finish();
  } catch (const std::runtime_error& e) {
    failure = e.what();
  }
  size_t needed = std::min({c.Pieces, c.LastNeeded + 1, c.Throwing + 1});
  for (size_t i = 0; i < c.Pieces; ++i) {
    if (i < needed) EXPECT_EQ(runs[i], 1) << "piece " << i;
    else EXPECT_LE(runs[i], 1) << "piece " << i;
  }
  EXPECT_EQ(failure, c.Throwing < c.Pieces ? "piece " + std::to_string(c.Throwing) : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkThreadsRun,
                         testing::Values(PoolCase{"CallerAlone", 1, 40, 40, 40},
                                         PoolCase{"CallerAloneStopped", 1, 40, 11, 40},
                                         PoolCase{"FourThreads", 4, 200, 200, 200},
                                         PoolCase{"FourThreadsStopped", 4, 200, 57, 200},
                                         PoolCase{"FourThreadsThrowing", 4, 200, 200, 90},
                                         PoolCase{"MoreThreadsThanPieces", 8, 2, 2, 2},
                                         PoolCase{"NoPieces", 4, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace enginetest
