// Ordering a text column with few distinct values (product names, operators):
// the distinct values alone are sorted, and the records are placed by
// counting, in row order within each value; linear in the records.
#pragma once

#include <cstdint>

#include "engine/LargeArray.h"
#include "engine/RecordStore.h"

namespace engine {

// True when a sample of the rows holds few distinct values, so that the
// counting is worth a try.
bool LooksFewValued(const Column& c);

// Fills `rows` (position -> row) with nulls first when ascending, last when
// descending. Gives up, returning false, as soon as the values turn out to
// be many; `groups` is room for a value number per row.
bool SortByDistinctValues(const Column& c, bool descending, LargeArray<uint32_t>& groups,
                          LargeArray<uint32_t>& rows);

// A coded column's order by counting its codes, whose order is their
// values' order: records of one value in row order, nulls first when
// ascending and last when descending.
void SortByCodes(const Column& c, bool descending, LargeArray<uint32_t>& rows);

}  // namespace engine
