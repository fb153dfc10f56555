// Printing the figures.
#include "bench/FigureTable.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

namespace {

// Prints benchmark results as aligned rows on standard output and counts those that miss their
// target. Ratio works out its verdict from samples, while Value takes one from the caller; both
// add to Missed_. Title prints the column headings, so it goes before its rows. Noise leaves the
// count alone.
constexpr const char* Header = "%-44s %21s  %-36s %15s  %-8s %s\n";
// Keeps the widths of Header; change both together or the columns drift from their headings.
constexpr const char* Row = "%-44s %21s  %-36s %15s  %-8s %s\n";

std::string Fixed(double v, int places) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  return buf;
}

// "best (median)"
std::string BestMedian(const Samples& s) { return Millis(s.Best()) + " (" + Millis(s.Median()) + ")"; }

}  // namespace

std::string Millis(double seconds) {
  double ms = seconds * 1000;
  // Fewer decimals as times grow: 0.0005 s gives "0.500 ms", 0.0123 s "12.30 ms", 0.25 s "250 ms".
  return Fixed(ms, ms < 1 ? 3 : ms < 100 ? 2 : 0) + " ms";
}

void FigureTable::Title(const std::string& text) {
  std::printf("\n%s\n", text.c_str());
  std::printf(Header, "figure", "ours best (median)", "baseline best (median)", "ratio (median)", "target", "");
}

void FigureTable::Ratio(const std::string& figure, const Samples& ours, const std::string& baselineName,
                        const Samples& baseline, double target) {
  // Without samples on both sides, or with a zero baseline to divide by, no row is printed and no
  // miss counted.
  if (ours.Seconds.empty() || baseline.Seconds.empty() || baseline.Best() <= 0) return;
  double best = ours.Best() / baseline.Best(), median = ours.Median() / baseline.Median();
  // Only the best ratio decides; a target of 0 marks a row for information, which cannot miss.
  bool met = target <= 0 || best <= target;
  Missed_ += !met;
  std::string base = baselineName + " " + BestMedian(baseline);
  std::printf(Row, figure.c_str(), BestMedian(ours).c_str(), base.c_str(),
              (Fixed(best, 3) + " (" + Fixed(median, 3) + ")").c_str(),
              target > 0 ? ("<= " + Fixed(target, 2)).c_str() : "-", met ? "" : "MISSED");
}

void FigureTable::Value(const std::string& figure, const std::string& value, const std::string& target, bool met) {
  Missed_ += !met;
  std::printf(Row, figure.c_str(), value.c_str(), "", "", target.c_str(), met ? "" : "MISSED");
}

void FigureTable::Noise(const Figures& figures) {
  std::vector<std::pair<double, std::string>> spreads;
  for (const auto& [name, samples] : figures)
    if (samples.Seconds.size() > 1) spreads.push_back({samples.Spread(), name});
  if (spreads.empty()) return;
  std::sort(spreads.begin(), spreads.end());
  // With an even count this is the upper middle: index 2 of 4.
  const auto& median = spreads[spreads.size() / 2];
  const auto& worst = spreads.back();
  std::printf("noise: (slowest - fastest) / fastest repetition of a figure: median %s%%, widest %s%% (%s)\n",
              Fixed(median.first * 100, 1).c_str(), Fixed(worst.first * 100, 1).c_str(), worst.second.c_str());
}

}  // namespace bench
