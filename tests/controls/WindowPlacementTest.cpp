// TWindowPlacement without a window: which outer bounds a top-level window
// keeps, and when a frame from the window system places it again, through
// the sequences of events window managers send (and none at all).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "controls/WindowPlacement.h"
#include "support/CaseNames.h"

namespace {

// One thing that happens to the window, as the window tells its placement.
struct TStep {
  enum TKind { Asked, Configured, Moved, State } Kind;
  TRect Frame;            // Asked: the outer bounds our code asks for; Moved: where they are
  TFrameMargins Margins;  // Asked, Configured: the frame as the window reads it
  TSize Client;           // Configured, Moved: the client area's size
  bool Normal = true;     // State
};

TStep Asked(TRect frame, TFrameMargins margins) { return {TStep::Asked, frame, margins, {}}; }
TStep Configured(TFrameMargins margins, TSize client) { return {TStep::Configured, {}, margins, client}; }
TStep Moved(TRect frame, TSize client) { return {TStep::Moved, frame, {}, client}; }
TStep Maximized() { return {TStep::State, {}, {}, {}, false}; }
TStep Minimized() { return {TStep::State, {}, {}, {}, false}; }
TStep Restored() { return {TStep::State, {}, {}, {}, true}; }

std::string Text(TSize s) { return std::to_string(s.Width) + "x" + std::to_string(s.Height); }
std::string Text(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + Text(TSize{r.Width(), r.Height()});
}

// Does with each answer what the window does: places itself when asked to
// and when the first frame arrives. The trace tells every placing, then
// the outer bounds kept at the end.
std::string Follow(const std::vector<TStep>& steps) {
  TWindowPlacement placement;
  std::string trace;
  const auto place = [&](const TFrameMargins& margins) {
    const TSize client = placement.Place(margins);
    const TRect& frame = placement.Frame();
    trace += "placed " + Text(client) + " at " + std::to_string(frame.Left) + "," + std::to_string(frame.Top) + "; ";
  };
  for (const TStep& step : steps) {
    switch (step.Kind) {
      case TStep::Asked:
        placement.SetFrame(step.Frame);
        place(step.Margins);
        break;
      case TStep::Configured:
        if (placement.Configured(step.Margins, step.Client)) {
          trace += "framed: ";
          place(step.Margins);
        }
        break;
      case TStep::Moved: placement.Moved(step.Frame, step.Client); break;
      case TStep::State: placement.StateChanged(step.Normal); break;
    }
  }
  return trace + "keeps " + Text(placement.Frame());
}

// The stored outer bounds; the frame a window manager puts around a normal
// window (a caption bar on top), and around a maximized one on a 1024x768
// screen (the caption bar alone).
const TRect Stored = Bounds(192, 110, 696, 480);
const TSize StoredClient{696, 480};
const TFrameMargins Unframed{};
const TFrameMargins Border{4, 24, 4, 4};
const TSize FramedClient{688, 452};
const TRect Screen = Bounds(0, 0, 1024, 768);
const TFrameMargins MaximizedBorder{0, 24, 0, 0};
const TSize MaximizedClient{1024, 744};

struct PlacementCase {
  const char* name;
  std::vector<TStep> steps;
  std::string trace;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, PlacesTheWindowAndKeepsItsBoundsAsTheEventsSay) {
  EXPECT_EQ(Follow(GetParam().steps), GetParam().trace);
}

INSTANTIATE_TEST_SUITE_P(
    Events, WindowPlacementTest,
    ::testing::Values(
        PlacementCase{"the first frame places the window again where asked",
                      {Asked(Stored, Unframed), Configured(Border, StoredClient), Moved(Stored, FramedClient)},
                      "placed 696x480 at 192,110; framed: placed 688x452 at 192,110; keeps 192,110 696x480"},
        PlacementCase{"a window framed already is placed once",
                      {Asked(Stored, Border), Configured(Border, FramedClient)},
                      "placed 688x452 at 192,110; keeps 192,110 696x480"},
        PlacementCase{"a move before the frame takes the frame with it",
                      {Asked(Stored, Unframed), Moved(Bounds(300, 200, 696, 480), StoredClient),
                       Configured(Border, StoredClient)},
                      "placed 696x480 at 192,110; framed: placed 688x452 at 300,200; keeps 300,200 696x480"},
        // With no manager the frame reads as a new right and bottom while
        // the client's size lags behind the one the server holds.
        PlacementCase{"sizes sent back to back read as no frame",
                      {Asked(Stored, Unframed), Configured({0, 0, 204, 220}, StoredClient),
                       Moved(Bounds(192, 110, 900, 700), {900, 700}), Configured({0, 0, 100, -280}, {900, 700}),
                       Moved(Bounds(192, 110, 1000, 420), {1000, 420})},
                      "placed 696x480 at 192,110; keeps 192,110 696x480"},
        PlacementCase{"later frames are the window system's",
                      {Asked(Stored, Unframed), Configured(Border, StoredClient),
                       Configured({8, 30, 8, 8}, FramedClient)},
                      "placed 696x480 at 192,110; framed: placed 688x452 at 192,110; keeps 192,110 696x480"},
        PlacementCase{"a window maximized later is not placed again nor kept maximized",
                      {Asked(Stored, Unframed), Configured(Border, StoredClient), Maximized(),
                       Configured(MaximizedBorder, MaximizedClient), Moved(Screen, MaximizedClient)},
                      "placed 696x480 at 192,110; framed: placed 688x452 at 192,110; keeps 192,110 696x480"},
        PlacementCase{"restoring comes back to the bounds and the user's moves are kept again",
                      {Asked(Stored, Unframed), Configured(Border, StoredClient), Maximized(),
                       Configured(MaximizedBorder, MaximizedClient), Moved(Screen, MaximizedClient), Restored(),
                       Configured(Border, FramedClient), Moved(Stored, FramedClient),
                       Moved(Bounds(50, 60, 800, 600), {792, 572})},
                      "placed 696x480 at 192,110; framed: placed 688x452 at 192,110; keeps 50,60 800x600"},
        PlacementCase{"a window maximized as it is first framed is not placed by that frame",
                      {Asked(Stored, Unframed), Maximized(), Configured(MaximizedBorder, StoredClient),
                       Configured(MaximizedBorder, MaximizedClient), Moved(Screen, MaximizedClient), Restored(),
                       Configured(Border, StoredClient)},
                      "placed 696x480 at 192,110; framed: placed 688x452 at 192,110; keeps 192,110 696x480"},
        PlacementCase{"a manager sending the maximized size before the state leaves the asked bounds",
                      {Asked(Stored, Unframed), Configured(MaximizedBorder, MaximizedClient),
                       Moved(Screen, MaximizedClient), Maximized(), Restored(), Configured(Border, StoredClient)},
                      "placed 696x480 at 192,110; framed: placed 688x452 at 192,110; keeps 192,110 696x480"},
        PlacementCase{"a minimized window keeps its bounds",
                      {Asked(Stored, Border), Minimized(), Moved(Bounds(0, 744, 160, 24), {152, 0}), Restored()},
                      "placed 688x452 at 192,110; keeps 192,110 696x480"},
        PlacementCase{"a frame thicker than the bounds leaves no negative client area",
                      {Asked(Bounds(10, 10, 6, 20), Unframed), Configured(Border, {6, 20})},
                      "placed 6x20 at 10,10; framed: placed 0x0 at 10,10; keeps 10,10 6x20"}),
    RowName());

}  // namespace
