// Stores of the same fields read side by side (a packet's rows in pieces,
// each on a thread of its own) joined into one, their records one piece
// after the other.
#pragma once

#include <vector>

#include "engine/RecordStore.h"

namespace engine {

// The records of `pieces`, stores of `fields` appended to value by value
// (every variable column spread), in order: every column's null bits, fixed
// bytes, offsets, arena and what it tells of its values' lengths as one
// store appended to with them all would hold. Up to `threads` threads, this
// one among them, copy the pieces, each freed once copied. Throws
// std::bad_alloc when memory runs out, EDBClient when a column's values
// would pass 4 GiB.
RecordStore ConcatenateStores(const std::vector<FieldDesc>& fields, std::vector<RecordStore>& pieces,
                              unsigned threads);

}  // namespace engine
