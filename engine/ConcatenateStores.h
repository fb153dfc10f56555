// Stores of the same fields read side by side (a packet's rows in pieces,
// each on a thread of its own) joined into one, their records one piece
// after the other.
#pragma once

#include <vector>

#include "engine/RecordStore.h"

namespace engine {

// The records of `pieces`, stores of `fields` freshly read (every variable column in the
// shape a reader leaves it), in order: every column's null bits, fixed
// bytes, offsets and arena as one reader appending them all would leave
// them. Up to `threads` threads, this one among them, copy the pieces, each
// freed once copied. Throws std::bad_alloc when memory runs out.
RecordStore ConcatenateStores(const std::vector<FieldDesc>& fields, std::vector<RecordStore>& pieces,
                              unsigned threads);

}  // namespace engine
