// How much of a value the screen is given: a cell is drawn, measured,
// fitted and named from at most this many bytes of its text, however long
// the value is (a copy takes it whole). Far more than the widest screen
// shows, few enough that measuring and drawing stay within a frame.
#pragma once

#include <cstddef>

inline constexpr size_t ShownTextMostBytes = 4096;
