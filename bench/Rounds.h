// Interleaved repetitions: every task runs once per round, in turn, so that
// a change in the machine's load reaches baselines and measured code alike.
// Times are the process's processor time (user and system, all threads):
// the machine is shared, and waiting for it is nobody's cost. Each is also
// kept as the time elapsed, under its name with ElapsedSuffix, for work
// shared among threads, whose processor time is the sum of theirs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

inline constexpr const char* ElapsedSuffix = " (elapsed)";

struct Samples {
  std::vector<double> Seconds;

  double Best() const;
  double Median() const;
  double Worst() const;
  // (worst - best) / best: how far the repetitions of one figure lie apart.
  double Spread() const;
};

// Samples by figure name.
using Figures = std::map<std::string, Samples>;
// The samples of a figure; empty when it was never timed.
const Samples& Figure(const Figures& figures, const std::string& name);

class Rounds {
 public:
  // Handed to each task: times the parts that count, under a name; what
  // the task does outside Time() is preparation.
  class Clock {
   public:
    explicit Clock(Figures& samples) : Samples_(samples) {}
    // Runs `work` timed and adds its time to the figure `name`, and the
    // time elapsed to `name` + ElapsedSuffix.
    double Time(const std::string& name, const std::function<void()>& work);
    // Adds a time measured by the task itself (a sum of several parts).
    void Add(const std::string& name, double seconds) { Samples_[name].Seconds.push_back(seconds); }

   private:
    Figures& Samples_;
  };

  void Add(std::function<void(Clock&)> task) { Tasks_.push_back(std::move(task)); }
  void Run(int rounds);
  const Figures& All() const { return Samples_; }

 private:
  std::vector<std::function<void(Clock&)>> Tasks_;
  Figures Samples_;
};

double ProcessSeconds();

}  // namespace bench
