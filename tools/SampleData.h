// Realistic barcode-print records, generated deterministically from a seed:
// key-in time text (KEYINTIME), barcode, Traditional Chinese product name,
// quantity, operator, print date-time, price, lot number and copies.
// Records come in key-in order, as a printing station writes them, or
// shuffled: the same records in an order unrelated to their times.
#pragma once

#include <cstdint>

#include "engine/PacketContents.h"

namespace tools {

enum class SampleOrder { KeyInTime, Shuffled };

engine::PacketContents GenerateSampleData(uint32_t count, uint64_t seed,
                                          SampleOrder order = SampleOrder::KeyInTime);

}  // namespace tools
