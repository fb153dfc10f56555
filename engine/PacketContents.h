// What a packet holds once read, and what the writers write: the field
// descriptors, the packet's indexes and parameters, and the records of the
// default order.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/RecordEngine.h"
#include "engine/RecordStore.h"

namespace engine {

inline constexpr const char* DefaultOrderIndexName = "DEFAULT_ORDER";
inline constexpr const char* PrimaryKeyIndexName = "PRIMARY_KEY";

struct PacketContents {
  std::vector<FieldDesc> Fields;
  std::vector<IndexDesc> Indexes;  // DEFAULT_ORDER, PRIMARY_KEY as the packet gives them
  std::optional<int32_t> Lcid;     // the writer's locale
  RecordStore Store;               // visible records in the default order
};

}  // namespace engine
