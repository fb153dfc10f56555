// A baseline query timed in the rounds in each of the ways SQLite can be
// asked it (in memory or from a file, through an index or past it), each
// way under a figure of its own, so that a ratio is taken against the
// fastest way and the others stay in the figures for information.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/Rounds.h"

namespace bench {

struct SqliteWay {
  std::string Figure;  // "sqlite ..." as the report names it
  std::function<void()> Query;
};

// Times each way in turn, in the order given; the fastest one's time.
double TimeWays(Rounds::Clock& c, const std::vector<SqliteWay>& ways);

}  // namespace bench
