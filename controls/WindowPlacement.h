// TWindowPlacement: where a top-level window goes, decided from what the
// window system reports, with no window in it. Our code asks for outer
// bounds (the frame, caption bar included); the window can be given only a
// client area, and the frame around it is known once the window system has
// framed the window, after it first shows it. The window tells this object
// what happens (placed, configured, moved, state changed) and does what it
// answers.
//
//   Frame():  outer bounds asked for, or left by the user
//   margins:  the frame's thickness on each side of the client area
//   client:   Frame() less the margins, given when the window is placed
//
// The window system frames a window once; later changes of the frame are
// its own doing (a maximized window loses its borders and gets them back
// when restored), and placing the window again then would undo them.
#pragma once

#include "controls/Geometry.h"

// How far the frame reaches beyond the client area on each side.
struct TFrameMargins {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TFrameMargins&) const = default;
};

class TWindowPlacement {
 public:
  // Our code asks for these outer bounds; the window is placed next.
  void SetFrame(const TRect& frame) { Frame_ = frame; }
  // Where the window's outer frame is to go.
  const TRect& Frame() const { return Frame_; }

  // The window is placed now, inside a frame of `margins` as they read
  // (none before the window system has framed it): the size to give the
  // client area. The frame goes at Frame()'s top-left corner.
  TSize Place(const TFrameMargins& margins);

  // The window system showed, moved or resized the window, which now reads
  // `margins` around a client area of `client`. True when that brought the
  // window's first frame: the window is placed again inside it, where our
  // code asked.
  bool Configured(const TFrameMargins& margins, TSize client) const;

  // The window was moved or resized by the user or the window system (not
  // by its own placing) to outer bounds `frame` around `client`.
  void Moved(const TRect& frame, TSize client);

  // The window became normal again, or maximized, full screen or minimized.
  void StateChanged(bool normal) { Normal_ = normal; }

 private:
  TRect Frame_;
  TFrameMargins Margins_;  // the frame's thickness when the window was last placed
  TSize Placed_{-1, -1};   // the client area's size it was given then (none yet)
  bool Framed_ = false;    // placed once inside the window system's frame
  bool Normal_ = true;     // neither maximized, full screen nor minimized
};
