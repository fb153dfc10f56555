// A nested table's values as tables of their own. A nested field keeps its
// level's fields as a binary packet describes them (FieldDesc::
// NestedMetadata) and each value as the row count and the rows laid out by
// them: with a header in front, that is a binary packet, which the binary
// reader reads as any other. The XML forms are made from and into that.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/PacketContents.h"

namespace engine {

// The rows of one value of the nested field `field`, as a table of the
// level's fields. Throws EDBClient for rows the reader refuses.
PacketContents ReadNestedTable(const FieldDesc& field, std::string_view value);

// The binary form of a nested table: from its level's fields and
// parameters, the metadata and counts its field keeps; from its rows, one
// value. The layout follows from the fields alone, so that every value of a
// field, each written on its own, is laid out alike.
struct BinaryNestedLayout {
  std::string Metadata;
  uint16_t Descriptors = 0;
  uint32_t Cells = 0;
};
BinaryNestedLayout WriteBinaryNestedLayout(const PacketContents& level);
std::string WriteBinaryNestedValue(const PacketContents& rows);

}  // namespace engine
