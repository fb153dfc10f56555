// The printed table: one line per figure, ours against its baseline, the
// ratio of the best and of the median repetitions, and the target.
#pragma once

#include <string>

#include "bench/Rounds.h"

namespace bench {

class FigureTable {
 public:
  void Title(const std::string& text);
  // ours / baseline, both from samples of the same interleaved rounds.
  void Ratio(const std::string& figure, const Samples& ours, const std::string& baselineName,
             const Samples& baseline, double target);
  // A figure with a target of its own (a time, a memory ratio).
  void Value(const std::string& figure, const std::string& value, const std::string& target, bool met);
  // The spread of every timed figure, as the machine's noise.
  void Noise(const Figures& figures);
  int Missed() const { return Missed_; }

 private:
  int Missed_ = 0;
};

std::string Millis(double seconds);

}  // namespace bench
