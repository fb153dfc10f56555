// Orders over the record store: a permutation of the records and its
// inverse. Nulls come first in an ascending order and last in a descending
// one; records with equal keys keep their default order, so every order is
// stable and deterministic.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/RecordEngine.h"
#include "engine/RecordStore.h"

namespace engine {

struct Order {
  std::vector<uint32_t> Rows;       // position -> row
  std::vector<uint32_t> Positions;  // row -> position
};

struct OrderKey {
  int Field;
  bool Descending;
};

// Throws EDBClient for a field the engine cannot order (memo, blob, nested).
Order BuildOrder(const RecordStore& store, const std::vector<FieldDesc>& fields,
                 const std::vector<OrderKey>& keys);

}  // namespace engine
