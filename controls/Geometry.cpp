// MulDiv, the rounding used wherever pixels are scaled.
#include "controls/Geometry.h"

#include <cassert>
#include <cstdint>

// Divides 64-bit magnitudes and restores the sign last, so halves round away from zero: -5 * 1 / 2
// gives (5 + 1) / 2 = 3, then -3.
int MulDiv(int a, int b, int c) {
  assert(c != 0);
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t half = (c < 0 ? -c : c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}
