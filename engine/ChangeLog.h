// Placing the records of a packet that carries a change log: only visible
// rows are records, and a modified record stands where its original stood.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/RecordStore.h"

namespace engine {

struct ChangeLogEntry {
  uint32_t Row;       // 1-based
  uint32_t Original;  // 1-based, 0 for none
  uint32_t Status;
};

struct StoredRows {
  std::vector<uint8_t> Status;             // one per stored row
  std::vector<ChangeLogEntry> ChangeLog;
  std::vector<uint64_t> UnchangedCells;    // (row << 16 | field), sorted: the value is its original's
};

// original[r]: the row that stored row r (0-based) replaced, or -1. Throws
// through `fail` for an entry naming a row that does not exist.
std::vector<int64_t> OriginalLinks(const StoredRows& rows,
                                   const std::function<void(const std::string&)>& fail);

// The rows that are records, in default order. Throws through `fail` for a
// change log that names rows that do not exist or links rows in a circle.
std::vector<uint32_t> PlaceRecords(const StoredRows& rows,
                                   const std::function<void(const std::string&)>& fail);

// A store of the given rows of `store`, in that order; unchanged cells take
// their value from the nearest original that has one. `rows` comes from
// PlaceRecords, which checked the links.
RecordStore SelectRows(const RecordStore& store, const std::vector<FieldDesc>& fields,
                       const std::vector<uint32_t>& rows, const StoredRows& stored);

// True when the stored rows are already the records in default order.
bool IsPlainStore(const StoredRows& rows);

}  // namespace engine
