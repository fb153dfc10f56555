// TCommandKeyGate as sequences of named steps: key presses (their event
// time, whether they auto-repeat, when they are taken from the queue) and
// commands that ran; each press admitted or refused, written as a trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CommandKeys.h"
#include "support/CaseNames.h"

namespace {

struct Step {
  enum Kind { Press, Ran } kind;
  uint32_t time;   // Press: the event clock; Ran: when it started
  int64_t at;      // Press: when taken from the queue; Ran: when it ended
  bool repeat = false;
};

Step PressAt(uint32_t time, int64_t taken) { return {Step::Press, time, taken}; }
Step Repeat(uint32_t time, int64_t taken) { return {Step::Press, time, taken, true}; }
Step Ran(int64_t started, int64_t ended) { return {Step::Ran, static_cast<uint32_t>(started), ended}; }

struct Sequence {
  const char* name;
  std::vector<Step> steps;
  const char* trace;  // one letter a press: y runs its command, n does not
};

void PrintTo(const Sequence& c, std::ostream* os) { *os << c.name; }

class CommandKeyGateTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(CommandKeyGateTest, AdmitsOnePressAndNothingThatWaitedBehindALongCommand) {
  TCommandKeyGate gate;
  std::string trace;
  for (const Step& step : GetParam().steps) {
    if (step.kind == Step::Ran) gate.Ran(step.time, step.at);
    else trace += gate.Admits({step.time, step.repeat}, step.at) ? 'y' : 'n';
  }
  EXPECT_EQ(trace, GetParam().trace);
}

const Sequence Sequences[] = {
    {"a press runs its command", {PressAt(1000, 5000)}, "y"},
    {"a held key's auto-repeats run none", {PressAt(1000, 5000), Repeat(1500, 5500), Repeat(1530, 5530)}, "ynn"},
    {"presses made while a long command ran run none; the next one does",
     {PressAt(1000, 5000), Ran(5000, 5300), PressAt(1100, 5300), PressAt(1290, 5300), PressAt(1400, 5400)},
     "ynny"},
    {"a command shorter than a frame holds nothing up",
     {PressAt(1000, 5000), Ran(5000, 5010), PressAt(1005, 5010)}, "yy"},
    {"a system that gives no time: only auto-repeats are refused",
     {PressAt(0, 5000), Ran(5000, 5500), PressAt(0, 5500), Repeat(0, 5600)}, "yyn"},
    // The first press waited 200 ms in the queue; the second came at once,
    // and sets the clocks: by the first alone the third would seem made
    // after the command.
    {"the press that came quickest sets the clocks",
     {PressAt(1000, 5200), PressAt(2000, 6000), Ran(6000, 6500), PressAt(2400, 6500)}, "yyn"},
    {"a long command from a menu holds up the presses made meanwhile",
     {PressAt(1000, 5000), Ran(6000, 6500), PressAt(2200, 6500), PressAt(2600, 6600)}, "yny"},
    {"the event clock wrapping round",
     {PressAt(0xFFFFFF00u, 5000), Ran(5000, 5300), PressAt(0x10, 5300), PressAt(0x100, 5600)}, "yny"},
};

INSTANTIATE_TEST_SUITE_P(Sequences, CommandKeyGateTest, ::testing::ValuesIn(Sequences), RowName());

}  // namespace
