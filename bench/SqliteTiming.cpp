// Timing the ways of a baseline query; see SqliteTiming.h.
#include "bench/SqliteTiming.h"

#include <algorithm>
#include <limits>

namespace bench {

double TimeWays(Rounds::Clock& c, const std::vector<SqliteWay>& ways) {
  double fastest = std::numeric_limits<double>::infinity();
  for (const SqliteWay& way : ways) fastest = std::min(fastest, c.Time(way.Figure, way.Query));
  return fastest;
}

}  // namespace bench
