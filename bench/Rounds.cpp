// Interleaved repetitions and their statistics.
#include "bench/Rounds.h"

#include <time.h>

#include <algorithm>
#include <chrono>

namespace bench {

double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Without samples min_element would give end(), which must not be dereferenced; hence the 0.
double Samples::Best() const { return Seconds.empty() ? 0 : *std::min_element(Seconds.begin(), Seconds.end()); }

double Samples::Worst() const { return Seconds.empty() ? 0 : *std::max_element(Seconds.begin(), Seconds.end()); }

// Sorts a copy, so Seconds stays in round order. Samples 9, 1, 4, 2 give (2 + 4) / 2 = 3.
double Samples::Median() const {
  if (Seconds.empty()) return 0;
  std::vector<double> sorted = Seconds;
  std::sort(sorted.begin(), sorted.end());
  size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// Best 2 and worst 3 give 0.5; a best of 0 gives 0 instead of a division by zero.
double Samples::Spread() const { return Best() > 0 ? (Worst() - Best()) / Best() : 0; }

// Returns processor time, not elapsed time, which ClickSequence sums for its four clicks. If
// `work` throws, neither figure gets a sample.
double Rounds::Clock::Time(const std::string& name, const std::function<void()>& work) {
  auto startElapsed = std::chrono::steady_clock::now();
  double start = ProcessSeconds();
  work();
  double seconds = ProcessSeconds() - start;
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startElapsed;
  Add(name, seconds);
  Add(name + ElapsedSuffix, elapsed.count());
  return seconds;
}

// Tasks run in the order they were added: RunOrderRounds counts its round in the first, before
// later ones name an index by it.
void Rounds::Run(int rounds) {
  Clock clock(Samples_);
  for (int r = 0; r < rounds; ++r)
    for (auto& task : Tasks_) task(clock);
}

// `none` is static so that the returned reference outlives the call.
const Samples& Figure(const Figures& figures, const std::string& name) {
  static const Samples none;
  auto it = figures.find(name);
  return it == figures.end() ? none : it->second;
}

}  // namespace bench
