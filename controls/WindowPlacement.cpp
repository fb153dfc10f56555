// TWindowPlacement: the outer bounds kept, and when a frame is new.
#include "controls/WindowPlacement.h"

#include <algorithm>

TSize TWindowPlacement::Place(const TFrameMargins& margins) {
  Margins_ = margins;
  if (margins.Left > 0 || margins.Top > 0) Framed_ = true;
  Placed_ = {std::max(0, Frame_.Width() - margins.Left - margins.Right),
             std::max(0, Frame_.Height() - margins.Top - margins.Bottom)};
  return Placed_;
}

bool TWindowPlacement::Configured(const TFrameMargins& margins, TSize client) const {
  // A window the window system maximized (or minimized) as it first framed
  // it is not placed by that frame either: framing alone keeps the client
  // area's size, and word of the window's new state may come after the
  // new size.
  if (Framed_ || !Normal_ || client != Placed_) return false;
  // Where the client area sits inside the frame (left, top) is read as it
  // stands; the frame's right and bottom are worked out from the client's
  // size as last taken in, which lags behind while further sizes are on
  // their way (sent back to back, or a resize by the user's drag), and
  // would read as a frame of another thickness. Placing the window by such
  // a reading would give it a size nobody asked for, so only a frame that
  // moved the client area counts as new.
  return margins.Left != Margins_.Left || margins.Top != Margins_.Top;
}

void TWindowPlacement::Moved(const TRect& frame, TSize client) {
  // Kept, so that a frame that comes later keeps the window where the user
  // put it; a maximized window's frame is the window system's, no place to
  // put the window back to (and until the window is framed, a new size
  // may be a maximized one whose state is still on its way).
  if (Normal_ && (Framed_ || client == Placed_)) Frame_ = frame;
}
