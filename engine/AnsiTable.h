// The code page 950 form of every character of the Basic Multilingual Plane,
// asked of rtl's conversion.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Sets map[cp] (map holds 0x10000 zeros) to the single byte or to
// (lead << 8 | trail) for each code point from 0x80 the code page holds;
// the others stay 0.
void FillUnicodeToAnsiMap(std::vector<uint16_t>& map);

}  // namespace engine
