// Compacting the text columns of a loaded table. Each variable-length
// column takes the smallest of three shapes (ValueShape): as read, an
// offset per record; every value of one length, no offsets; or, when its
// distinct values are few (products, operators: tens or thousands across
// millions of records), each value once with a code of one or two bytes
// per record. The values read back the same in every shape.
#pragma once

#include "engine/RecordStore.h"

namespace engine {

// Up to `threads` threads, this one among them, share the work of coding
// long columns. Throws std::bad_alloc when memory runs out; a column whose
// compaction did not end stays as it was.
void CompactColumns(RecordStore& store, unsigned threads);

}  // namespace engine
