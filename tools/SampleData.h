// Realistic barcode-print records, generated deterministically from a seed:
// key-in time text (KEYINTIME), barcode, Traditional Chinese product name,
// quantity, operator, print date-time, price, lot number and copies.
#pragma once

#include <cstdint>

#include "engine/PacketContents.h"

namespace tools {

engine::PacketContents GenerateSampleData(uint32_t count, uint64_t seed);

}  // namespace tools
