// Orders over the record store: a permutation of the records and its
// inverse. Nulls come first in an ascending order and last in a descending
// one; records with equal keys keep their default order, so every order is
// stable and deterministic.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/LargeArray.h"
#include "engine/RadixSort.h"
#include "engine/RecordEngine.h"
#include "engine/RecordStore.h"

namespace engine {

// Most orders are a permutation of the rows. One that leaves the records as
// they are stored, or turns them around, is kept as that alone: key-in
// times, for one, are written in order. No inverse is kept: it would cost
// as much memory again, and finding a row's place is needed once per change
// of order.
struct Order {
  enum class Shape : uint8_t { Permutation, Stored, Reversed };
  Shape Kind = Shape::Permutation;
  uint32_t Count = 0;
  LargeArray<uint32_t> Rows;  // Permutation: position -> row

  uint32_t RowAt(uint32_t position) const {
    return Kind == Shape::Permutation ? Rows[position] : Kind == Shape::Stored ? position : Count - 1 - position;
  }
  // A search through the rows for a permutation.
  uint32_t PositionOf(uint32_t row) const;
};

struct OrderKey {
  int Field;
  bool Descending;
  bool operator==(const OrderKey&) const = default;
};

// Room the sorts work in. A table keeps it from one order to the next, so
// that a click finds its memory in use already rather than fresh pages.
struct SortBuffers {
  LargeArray<uint64_t> Packed, PackedSpare;
  LargeArray<SortEntry> Wide, WideSpare;
  LargeArray<uint32_t> Groups;
};

// Throws EDBClient for a field the engine cannot order (memo, blob, nested).
void CheckOrderKeys(const std::vector<FieldDesc>& fields, const std::vector<OrderKey>& keys);

// Builds the order into `order`, reusing its memory. Checks the keys first:
// on an error nothing has changed.
void BuildOrder(const RecordStore& store, const std::vector<FieldDesc>& fields,
                const std::vector<OrderKey>& keys, SortBuffers& buffers, Order& order);

// Puts distinct rows, a part of the table, in the order BuildOrder gives
// the whole table by the same keys (none: the default order), so that a
// part is ordered without ordering the whole.
void SortRows(const RecordStore& store, const std::vector<FieldDesc>& fields, const std::vector<OrderKey>& keys,
              LargeArray<uint32_t>& rows);

}  // namespace engine
